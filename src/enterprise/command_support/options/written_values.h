#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// An option's value as it was written (CommandOption::GetWritten), read as one text or as a list.

namespace CommandLine {

/// Whether the text holds nothing but white space: blanks, tabs, line ends, the no-break space, the
/// ideographic space and the like. The empty text does.
bool IsBlank(std::u16string_view text);

/// The members of a list as they were written, parted at each comma that is not inside a member in
/// double quotes, which lose their quotes. Empty ones are kept: "a,,b" is "a", "", "b", and "b," is
/// "b", "". The empty text has none.
std::vector<std::u16string> SplitWrittenMembers(std::span<const std::u16string> written);

/// One text as it was written, commas and all; several arguments are joined by commas. A text that
/// is wholly in double quotes loses them.
std::u16string JoinWrittenText(std::span<const std::u16string> written);

}  // namespace CommandLine
