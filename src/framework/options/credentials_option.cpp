#include "framework/options/credentials_option.h"

#include "framework/utils/credential_values.h"

namespace CommandLine {

Common::Credentials CredentialsOption::Read(const CommandOption& option) const {
  return ExtractUserNameAndPassword(option.GetValues());
}

Common::Credentials PasswordOnlyCredentials::Read(const CommandOption& option) const {
  return {.UserName = {}, .Password = ExtractPasswordOption(option.GetValues())};
}

std::u16string PasswordOption::Read(const CommandOption& option) const {
  return ExtractPasswordOption(option.GetValues());
}

}  // namespace CommandLine
