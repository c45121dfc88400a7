#include "framework/utils/credential_values.h"

#include "data/strings/obscurer.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/command_utils.h"
#include "messages/parameters.h"

namespace CommandLine {

std::u16string ExtractPasswordOption(std::span<const std::u16string> values) {
  if (values.empty())
    return {};
  if (values.size() == 1)
    return values[0];
  if (values.size() > 2 || !Utils::EqualsIgnoreCase(values[1], u"encrypted"))
    throw Common::Error(Code::InvalidValue, Msg::PasswordFollowedByOtherValue);

  std::u16string password = Serialization::Unobscure(values[0]);
  if (password.empty() && !values[0].empty())
    throw Common::Error(Code::InvalidFormat, Msg::PasswordEncryptionInvalid);
  return password;
}

Common::Credentials ExtractUserNameAndPassword(std::span<const std::u16string> values) {
  if (values.empty())
    return {};
  return {values.front(), ExtractPasswordOption(values.subspan(1))};
}

Common::Credentials CopyNamedValue(const Common::Credentials& credentials) {
  return credentials.Password.empty() ? Common::Credentials() : credentials;
}

std::vector<std::u16string> GetPasswordForms(std::span<const std::u16string> values) {
  std::vector<std::u16string> forms;
  std::u16string revealed;
  try {
    revealed = ExtractPasswordOption(values);
  } catch (const Common::Error&) {
    return forms;
  }
  if (revealed != values.front())
    forms.push_back(values.front());
  if (IsBlank(revealed))
    return forms;
  try {
    forms.push_back(Serialization::Obscure(revealed));
  } catch (const Common::Error&) {
    // Without the obscurer's key, no request carries it obscured.
  }
  forms.push_back(std::move(revealed));
  return forms;
}

}  // namespace CommandLine
