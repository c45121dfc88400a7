#include "files/registry/registry_error.h"

#include "messages/registry.h"

namespace Common::Registry {

Error MakeError(ErrorCode code, ErrorLocation where) {
  static constexpr std::pair<ErrorCode, MessageId> Texts[] = {
      {Code::NotSupported, Msg::RegistryNotSupported},
      {Code::InvalidInitializer, Msg::RegistryInvalidInitializer},
      {Code::CannotReadValue, Msg::RegistryCannotReadValue},
      {Code::InvalidValueType, Msg::RegistryInvalidValueType},
      {Code::ItemDeleted, Msg::RegistryItemDeleted},
      {Code::EntryDeleted, Msg::RegistryEntryDeleted},
      {Code::CannotCreateDirectory, Msg::RegistryCannotCreateDirectory},
      {Code::CannotRemoveTag, Msg::RegistryCannotRemoveTag},
      {Code::SubkeyNotFound, Msg::RegistrySubkeyNotFound},
      {Code::ValueNotFound, Msg::RegistryValueNotFound},
      {Code::TypeMismatch, Msg::RegistryTypeMismatch},
  };
  for (const auto& [known, text] : Texts) {
    if (known == code)
      return Error(code, text, where);
  }
  return Error(code, where);
}

}  // namespace Common::Registry
