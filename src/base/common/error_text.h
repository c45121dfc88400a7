#pragma once

#include <string>

#include "base/common/error.h"
#include "base/common/shown_text.h"

namespace Common {

/// The whole chain as users and logs see it: for each error its code and text, then its place and
/// properties on lines that start with "| ". No line feed ends it. Success gives "Success".
/// Each text and property is shown as `line` shows a message (ShownLine::ShowMessage): the line
/// of the run whose error it is, or an empty one where no line's run has it; but from a link that
/// is shown already (Error::IsShown) on, as it is.
std::u16string FormatErrorText(const Error& error, const ShownLine& line);

/// The same, headed "Warning" where the other says "Error": for a failure after which the work
/// went on, and may have succeeded.
std::u16string FormatWarningText(const Error& error, const ShownLine& line);

/// The error with each text and each text property of its chain as `line` shows a message, its
/// codes, places and numbers as they are, and marked as shown (Error::IsShown): what a run gives
/// back of its outcome, so that whoever shows it later, a batch around it or the program at its
/// end, shows it as its own line does, and keeps nothing back of it by another line. A cause that
/// is shown already, by the run of a line nested in this one, stays as it is. Where memory runs
/// short, the error of an allocation that failed, which quotes nothing.
Error ShowError(const Error& error, const ShownLine& line);

}  // namespace Common
