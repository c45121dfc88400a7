#pragma once

#include <cstdint>
#include <string_view>

namespace CommandLine {

/// Which existing files a recovery replaces. The numbers are those that the services take.
enum class OverwriteMode : std::uint32_t { Always, Never, Older };

/// "always", "never" or "older", in lower case only. Throws Code::InvalidArgument.
OverwriteMode GetOverwriteOption(std::u16string_view text);

}  // namespace CommandLine
