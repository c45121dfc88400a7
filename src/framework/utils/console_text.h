#pragma once

#include <string>
#include <string_view>

#include "base/common/error.h"

namespace CommandLine {

/// The text as it may be shown. Line feeds and tabs stay, and CR LF becomes a line feed; any other
/// control character, and half a surrogate pair, becomes U+FFFD.
std::u16string MakePrintable(std::u16string_view text);

/// Whether the text is printable ASCII, tabs and line feeds, all of which MakePrintable keeps.
bool IsPlainText(std::u16string_view text);

/// The text in the system's code page; the low byte of each unit if it does not convert.
std::string ToConsoleText(std::u16string_view text);

/// Prints the whole chain, without the control characters that a service may have put into it.
void PrintErrorToStderr(const Common::Error& error);

}  // namespace CommandLine
