#pragma once

#include <span>
#include <string_view>

#include "base/common/shown_value.h"
#include "framework/utils/error_codes.h"

// The errors that many options and commands raise. Never pass a secret as a value.

namespace CommandLine {

/// "Parameter '<name>' is not defined."
Common::Error MakeMissingParameterError(
    std::string_view name, Common::ErrorCode code = Code::MissingParameter,
    Common::ErrorLocation where = Common::ErrorLocation::Here());

/// "Parameter '<name>' requires parameter '<partner>' to be specified."
Common::Error MakeRequiresParameterError(
    std::string_view name, std::string_view partner,
    Common::ErrorCode code = Code::RequiresParameter,
    Common::ErrorLocation where = Common::ErrorLocation::Here());

/// "Value '<value>' is invalid.", of a text that the client made itself, such as a number that it
/// wrote: a value that an option gave is quoted by the overload below.
Common::Error MakeInvalidValueError(std::u16string_view value,
                                    Common::ErrorLocation where = Common::ErrorLocation::Here());

/// The same of a value that an option gave, quoted as the line shows it.
Common::Error MakeInvalidValueError(const Common::ShownValue& value,
                                    Common::ErrorLocation where = Common::ErrorLocation::Here());

/// The same, with the words that would have been accepted.
Common::Error MakeInvalidValueErrorWithChoices(
    const Common::ShownValue& value, std::span<const std::u16string_view> choices,
    Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
