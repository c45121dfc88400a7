#pragma once

#include <string>

#include <gmock/gmock.h>

#include "enterprise/command_line/options/option_checks.h"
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

/// The value that "--x=text" gives an option of this kind.
template <typename Option>
auto ValueOf(const std::string& text) {
  Option option("x");
  Read("--x=" + text, option);
  return option.Value();
}

/// The texts of the thrown error and of its causes, with a blank between each two.
template <typename Action>
std::string FailureOf(Action&& action) {
  std::string texts;
  for (Common::Error error = ErrorOf(action); error; error = error.GetNested()) {
    if (!error.GetText().empty())
      texts += (texts.empty() ? "" : " ") + Common::Utf16ToUtf8(error.GetText());
  }
  return texts;
}

}  // namespace Testing
