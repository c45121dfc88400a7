#pragma once

#include <cstdint>
#include <string_view>

#include "base/common/shown_value.h"

namespace CommandLine {

/// Which existing files a recovery replaces. The numbers are those that the services take.
enum class OverwriteMode : std::uint32_t { Always, Never, Older };

/// "always", "never" or "older", in lower case only. Throws Code::InvalidArgument, which quotes
/// the text as `shown`, what the line shows of it.
OverwriteMode GetOverwriteOption(std::u16string_view text, const Common::ShownValue& shown);

}  // namespace CommandLine
