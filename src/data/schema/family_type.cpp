#include "data/schema/family_type.h"

#include <algorithm>

#include "base/common/safe_assert.h"
#include "data/serialize/scopes.h"

namespace Schema {

using namespace Serialization;

namespace {

constexpr Tag KindNumberTag{"polyType"};
constexpr Tag MembersTag{"impl"};

/// Nothing for the element of a null pointer.
std::optional<std::uint32_t> ReadKindNumber(Deserializer& in) {
  try {
    std::uint32_t number = 0;
    in.Read(KindNumberTag, number);
    return number;
  } catch (const Common::Error&) {
    return std::nullopt;
  }
}

}  // namespace

void FamilyType::WriteContent(Serializer& out, const void* value) const {
  WriteMetaInfoScope family(out, {Element});
  if (const Polymorph* object = Get(value))
    WriteObject(out, *object);
  family.Finish();
}

void FamilyType::WriteObject(Serializer& out, const Polymorph& object) const {
  out.Write(KindNumberTag, object.GetPolyType());
  for (const Field& field : Fields)
    field.Write(out, &object);

  // A kind that keeps its number in a field can be given that of another kind, or of none.
  const FamilyKind* kind = FindKind(object.GetPolyType());
  if (!kind || &kind->Members != &object.GetKindType())
    return ReportUnknownKind();
  kind->Members.Write(out, MembersTag, &object);
}

void FamilyType::ReadContent(Deserializer& in, void* value) const {
  const ReadMetaInfoScope family(in, {Element});
  const std::optional<std::uint32_t> number = ReadKindNumber(in);
  if (!number)
    return;
  const FamilyKind* kind = FindKind(*number);
  if (!kind) {
    if (Unknown == UnknownKind::Assert)
      ReportUnknownKind();
    return;
  }

  const std::shared_ptr<Polymorph> object = kind->Create();
  for (const Field& field : Fields)
    field.Read(in, object.get());
  kind->Members.Read(in, MembersTag, object.get());
  Set(value, object);
}

bool FamilyType::IsVacant(const void* value) const {
  return Unknown == UnknownKind::Skip && !Get(value);
}

const FamilyKind* FamilyType::FindKind(std::uint32_t number) const {
  const auto found = std::ranges::find(Kinds, number, &FamilyKind::Number);
  return found == Kinds.end() ? nullptr : &*found;
}

void FamilyType::ReportUnknownKind() const {
  std::string_view subject = Element;
  if (constexpr std::string_view Suffix = "Base"; subject.ends_with(Suffix))
    subject.remove_suffix(Suffix.size());
  const std::string expression = "!\"Unknown polymorph type of " + std::string(subject) + "!\"";
  Common::OnSafeAssertFailed(expression.c_str(), __FILE__, __LINE__);
}

}  // namespace Schema
