#pragma once

#include <string>
#include <string_view>

namespace CommandLine {

/// An empty line, then each text that is not empty under its heading.
std::u16string ComposeHelpText(std::u16string_view description, std::u16string_view parameters);

}  // namespace CommandLine
