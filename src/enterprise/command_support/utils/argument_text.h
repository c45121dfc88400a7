#pragma once

#include <string>
#include <string_view>
#include <vector>

// Arguments written as a line of text, as at the console and in files. Double quotes group words,
// and a backslash in front of one makes it a plain character.

namespace CommandLine {
namespace Utils {

/// Whether the number of unescaped double quotes is odd.
bool HasOpenQuote(std::u16string_view text);

/// Drops the unescaped double quotes, and the backslash of each escaped one. A pair of quotes
/// around a whole member of a list that holds a comma, as in `--password="pa,ss"`, stays: it is
/// what tells the option's reader that the comma belongs to the member.
std::u16string Unquote(std::u16string_view text);

/// The unquoted arguments between the blanks of a line. A quote that is never closed reaches to the
/// end of the line.
std::vector<std::u16string> SplitArguments(std::u16string_view line);

}  // namespace Utils

/// Replaces each %NAME% whose variable is set and not empty. A backslash in front of either '%' is
/// dropped, and leaves the reference as it is. What was inserted is not expanded again.
std::u16string ExpandEnvironmentVariables(std::u16string_view text);

/// Expands the line's variables, and then splits it.
std::vector<std::u16string> SplitArgumentLine(std::u16string_view line);

}  // namespace CommandLine
