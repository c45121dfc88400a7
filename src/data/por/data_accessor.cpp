#include "data/por/data_accessor.h"

#include "data/por/errors.h"
#include "data/por/path.h"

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
