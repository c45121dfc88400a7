#pragma once

#include <initializer_list>

#include "enterprise/command_support/options/trivial_option.h"
#include "enterprise/command_support/utils/error_codes.h"

namespace CommandLine {

/// Throws Code::UnexpectedParameter for the first option that no consumer took.
void CheckUnusedOptions(OptionSource& source);

/// Throws "Parameter '<name>' is not defined." unless the option was given a text.
void RequireNonEmpty(const TrivialOption<std::u16string>& option,
                     Common::ErrorCode code = Code::MissingParameter,
                     Common::ErrorLocation where = Common::ErrorLocation::Here());

/// Throws Code::ExclusiveParameters if more than one of the options was given.
void AllowOneOf(std::initializer_list<const OptionConsumerBase*> alternatives);
/// The same, and Code::MissingArgument if none was.
void RequireOneOf(std::initializer_list<const OptionConsumerBase*> alternatives);

}  // namespace CommandLine
