#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/common/credentials.h"

namespace CommandLine {

/// The password of "password[,encrypted]": the first value, revealed if the second says that it is
/// obscured. Throws Code::InvalidFormat if it cannot be revealed, and Code::InvalidValue for any
/// other second value, or a third: a password must not be cut at a comma of its own.
std::u16string ExtractPasswordOption(std::span<const std::u16string> values);

/// Each form in which a request may carry the password of "password[,encrypted]", which a service
/// may give back: revealed, obscured as a request carries it, and as written where that differs.
/// None where ExtractPasswordOption refuses them, as nothing carries them, or it is blank.
std::vector<std::u16string> GetPasswordForms(std::span<const std::u16string> values);

/// The same for "user[,password[,encrypted]]".
Common::Credentials ExtractUserNameAndPassword(std::span<const std::u16string> values);

/// The credentials to hand on: a user name without a password counts as none.
Common::Credentials CopyNamedValue(const Common::Credentials& credentials);

}  // namespace CommandLine
