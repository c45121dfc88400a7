#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <gmock/gmock.h>

#include "framework/options/credentials_option.h"
#include "framework/options/option_checks.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"

namespace Testing {

/// Offers the options of `line` to the consumers, and refuses what they leave, as a command does.
template <typename... Consumers>
void Read(std::string_view line, Consumers&... consumers) {
  GivenOptions given(line);
  Consume(given, consumers...);
  CheckUnusedOptions(given);
}

/// The name that these tests give an option of this kind: "x", but for one that holds a secret,
/// which only a name of CommandLine::SecretOptionNames may name.
template <typename Option>
constexpr const char* NameOf = "x";
template <>
inline constexpr const char* NameOf<CommandLine::PasswordOption> = "password";
template <>
inline constexpr const char* NameOf<CommandLine::CredentialsOption> = "credentials";

/// The value that "--x=text" gives an option of this kind (NameOf).
template <typename Option>
auto ValueOf(const std::string& text) {
  Option option(NameOf<Option>);
  Read("--" + std::string(NameOf<Option>) + "=" + text, option);
  return option.Value();
}

/// The code and the text of the thrown error and of each of its causes, with a blank between each
/// two: "0x1512020 Parameter 'x' is invalid. 0x151201F ...". Empty if nothing is thrown.
template <typename Action>
std::string FailureOf(Action&& action) {
  std::string failure;
  for (Common::Error error = ErrorOf(action); error; error = error.GetNested()) {
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), "0x%X", static_cast<unsigned>(error.GetCode()));
    failure += (failure.empty() ? "" : " ") + std::string(code.data());
    if (!error.GetText().empty())
      failure += " " + Common::Utf16ToUtf8(error.GetText());
  }
  return failure;
}

}  // namespace Testing
