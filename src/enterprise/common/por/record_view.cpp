#include "enterprise/common/por/record_view.h"

#include "core/common/trace.h"
#include "enterprise/common/por/array_utils.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/set_fields.h"

namespace Por {

bool RecordView::IsSet() const {
  return Record && Por::IsSet(*Record);
}

const Unit* RecordView::Property(Name name) const {
  const Composite* properties = Record ? Record->AsIf<Composite>() : nullptr;
  return properties ? properties->Find(name) : nullptr;
}

const Unit* RecordView::Field(Name name, Unset unset) const {
  const Unit* field = Property(name);
  return field && (unset == Unset::Read || Por::IsSet(*field)) ? field : nullptr;
}

const Unit* RecordView::Field(Name name, ValueKind kind, OtherKind other, Unset unset) const {
  const Unit* field = Field(name, unset);
  if (!field || field->Kind() == kind)
    return field;
  switch (other) {
    case OtherKind::Absent:
      break;
    case OtherKind::Fails:
      Detail::ThrowTypeMismatch(kind, field->Kind());
    case OtherKind::Traced:
      Common::TraceError(Common::TraceLevel::Warning, Common::Error(Code::UnreadableCell));
      break;
  }
  return nullptr;
}

std::span<const Unit> RecordView::Elements(Name name) const {
  const Unit* field = Property(name);
  return field ? GetArrayElements(*field) : std::span<const Unit>();
}

}  // namespace Por
