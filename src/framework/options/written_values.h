#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// What an option's value holds once it is read.

namespace CommandLine {

/// Whether the text holds nothing but white space or characters that show nothing: blanks, tabs,
/// line ends, the no-break space, the ideographic space, the zero-width space, the byte order mark
/// and the like. The empty text does.
bool IsBlank(std::u16string_view text);

}  // namespace CommandLine
