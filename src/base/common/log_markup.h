#pragma once

#include <string>
#include <string_view>

namespace Common {

/// The plain text of a log message: tags are removed, "<endl/>" becomes a blank, and a tab within
/// the first eight columns of a line is doubled so that values line up after short labels.
std::u16string RenderLogMarkup(std::u16string_view text);

/// RenderLogMarkup on one line: line feeds become '|', carriage returns and tabs become blanks.
std::u16string ToSingleLine(std::u16string_view text);

}  // namespace Common
