#include "data/por/const_unit.h"

#include "base/common/format.h"
#include "data/por/errors.h"
#include "data/por/path.h"

namespace Por {

ConstUnit ConstUnit::FromUnit(const Unit& root) {
  return ConstUnit(Por::SharedUnit(Por::SharedUnit(), &root));
}

ConstUnit ConstUnit::Child(Name name) const {
  return ChildByPath(Util::MakePropertyPath(name));
}

ConstUnit ConstUnit::ChildByPath(std::string_view path) const {
  ConstUnit child = *this;
  if (!path.empty() && !path.starts_with('.') && !path.starts_with('^'))
    child.Path += '.';
  child.Path += path;
  return child;
}

bool ConstUnit::IsComposite() const {
  const Unit* unit = Resolve();
  return unit && unit->IsComposite();
}

const Unit& ConstUnit::GetRequiredProperty() const {
  if (const Unit* unit = Resolve())
    return *unit;
  throw MakeMissingPropertyAccessError(Path);
}

SharedUnit ConstUnit::SharedUnit() const {
  const Unit* unit = Resolve();
  return unit ? Por::SharedUnit(Root, unit) : nullptr;
}

Common::Error ConstUnit::MakeFailedToConvertError() const {
  return Common::Error(Code::FailedToConvert,
                       Common::Format(u"Failed to convert unit at '{0}'", Path));
}

const Unit* ConstUnit::Resolve() const {
  return Root ? Util::ParseConstPath(*Root, Path) : nullptr;
}

const Unit& ConstUnit::GetOfKind(ValueKind kind) const {
  const Unit& unit = GetRequiredProperty();
  if (unit.Kind() != kind)
    throw MakeFailedToConvertError().SetNested(MakeTypeMismatchError(kind, unit.Kind()));
  return unit;
}

}  // namespace Por
