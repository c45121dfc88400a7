#pragma once

#include "framework/options/trivial_option.h"
#include "types/configuration.h"

namespace CommandLine {

/// "50" or "50p" is a percentage, and "512kb" is in kilobytes; a fraction is dropped. Throws
/// Code::InvalidValue for any other text, and for a number that is negative or beyond 32 bits.
ConfigurationManagement::SpeedConfiguration ConvertStringToSpeed(
    std::u16string_view text, const Common::ShownOnAsking& shown);

using SpeedOption = ValueOption<ConfigurationManagement::SpeedConfiguration, ConvertStringToSpeed>;

}  // namespace CommandLine
