#pragma once

#include <string>

#include "base/common/error.h"

namespace Common {

/// The whole chain as users and logs see it: for each error its code and text, then its place and
/// properties on lines that start with "| ". No line feed ends it. Success gives "Success".
/// It is masked as every error shown is (MaskShownMessage).
std::u16string FormatErrorText(const Error& error);

/// The same, headed "Warning" where the other says "Error": for a failure after which the work
/// went on, and may have succeeded.
std::u16string FormatWarningText(const Error& error);

}  // namespace Common
