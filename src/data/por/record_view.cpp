#include "data/por/record_view.h"

#include <algorithm>

#include "base/common/trace.h"
#include "data/por/array_utils.h"
#include "data/por/errors.h"
#include "data/por/name_compare.h"
#include "data/por/set_fields.h"

namespace Por {

bool RecordView::IsSet() const {
  return Record && Por::IsSet(*Record);
}

const Unit* RecordView::FindProperty(const Composite& properties, Name name, FieldSlot& slot) {
  const auto place = std::ranges::find_if(
      properties, [name](const NamedUnit& property) { return IsName(property.Name, name); });
  if (place == properties.end())
    return nullptr;
  slot.Index.store(static_cast<std::uint32_t>(place - properties.begin()),
                   std::memory_order_relaxed);
  return &place->Value;
}

const Unit* RecordView::OtherKindOf(ValueKind kind, const Unit& field, OtherKind other) {
  switch (other) {
    case OtherKind::Absent:
      break;
    case OtherKind::Fails:
      Detail::ThrowTypeMismatch(kind, field.Kind());
    case OtherKind::Traced:
      Common::TraceError(Common::TraceLevel::Warning, Common::Error(Code::UnreadableCell));
      break;
  }
  return nullptr;
}

std::span<const Unit> RecordView::Elements(Name name, FieldSlot& slot) const {
  const Unit* field = Property(name, slot);
  return field ? GetArrayElements(*field) : std::span<const Unit>();
}

}  // namespace Por
