#include "files/registry/item.h"

#include "files/registry/registry_error.h"

namespace Common::Registry {

std::unique_ptr<Item> Item::CreateSubitem(const Entry&) {
  throw MakeError(Code::NotSupported);
}

void Item::Delete(const Entry&) {
  throw MakeError(Code::NotSupported);
}

StoredValue Item::GetValue() const {
  throw MakeError(Code::NotSupported);
}

void Item::SetValue(const StoredValue&) {
  throw MakeError(Code::NotSupported);
}

}  // namespace Common::Registry
