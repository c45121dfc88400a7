#include "enterprise/common/por/data_accessor.h"

#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/path.h"

namespace Por {

DataAccessor DataAccessor::Child(Name name) const {
  if (!Resolved)
    return *this;
  DataAccessor child(Util::FindMapElement(*Resolved, name));
  if (!child.IsValid())
    child.MissingName = name;
  return child;
}

const Unit& DataAccessor::GetUnit() const {
  if (!Resolved)
    throw MakeElementNotFoundError(MissingName);
  return *Resolved;
}

}  // namespace Por
