#pragma once

#include <ostream>

#include <gtest/gtest.h>

#include "base/common/error.h"
#include "base/common/error_text.h"
#include "base/common/text_conversion.h"

namespace Common {

inline std::ostream& operator<<(std::ostream& out, const Error& error) {
  return out << Utf16ToUtf8(FormatErrorText(error, {}));
}

}  // namespace Common

namespace Testing {

/// The error that `action` throws; success when it throws none.
template <typename Action>
Common::Error ErrorOf(Action&& action) {
  try {
    action();
    return {};
  } catch (const Common::Error& error) {
    return error;
  }
}

}  // namespace Testing

/// Expects the statement to throw an error whose outermost code is `code`.
#define EXPECT_ERROR(code, ...)                                                  \
  do {                                                                           \
    const Common::Error thrown = Testing::ErrorOf([&] { (void)(__VA_ARGS__); }); \
    EXPECT_EQ(thrown.GetCode(), Common::ErrorCode{code}) << thrown;              \
  } while (false)
