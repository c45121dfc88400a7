#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/common/guid.h"
#include "base/common/shown_value.h"

// Numbers, truth values and GUIDs as the command line reads and prints them.

namespace CommandLine::Utils {

/// A decimal number, or "0x1A" or "1Ah", with any blanks around it. Throws Code::InvalidArgument
/// for another text, and for a number that does not fit.
std::uint64_t ConvertToNumber(std::u16string_view text);
std::uint32_t ConvertToNumber32(std::u16string_view text);

std::u16string UIntToText(std::uint32_t number);

/// "true" or "false" in the user's language.
std::u16string BoolToText(bool value);

/// Empty for the all-zero GUID.
std::u16string GuidToText(const Common::Guid& guid);
std::u16string NewGuidText();
/// Takes exactly the hyphenated form without braces; throws Code::InvalidGuid for any other.
Common::Guid ToGuid(std::u16string_view text);
/// The same for a value that an option gave: the error quotes it as `shown`.
Common::Guid ToGuid(std::u16string_view text, const Common::ShownValue& shown);

}  // namespace CommandLine::Utils
