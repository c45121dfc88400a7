#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "framework/options/trivial_option.h"
#include "framework/utils/error_codes.h"

namespace CommandLine {

/// Throws Code::UnexpectedParameter for the first option that no consumer took, saying that it is
/// given twice where a consumer took one of the same name.
void CheckUnusedOptions(OptionSource& source);
/// Only the latter: for the command whose options, one of them given twice, have failed their own
/// checks, as a group whose second "--loc" left its "--arc" untaken does. A "credentials" is let
/// be, as it may still await the group that it follows.
void RefuseRepeatedOptions(OptionSource& source);

/// Throws Code::UnexpectedParameter for the first option that no consumer took and whose name is
/// not `known`: for the command whose options have failed their own checks, since a check that
/// fails for want of an option ("name" for a mistyped "--nam") only follows from the one that is
/// not known. An option that the command takes and had not yet taken is let be.
void RefuseUnknownOption(OptionSource& source,
                         const std::function<bool(std::u16string_view)>& known);

/// Throws "Parameter '<name>' is not defined." unless the option was given a text.
void RequireNonEmpty(const TrivialOption<Common::TypedText>& option,
                     Common::ErrorCode code = Code::MissingParameter,
                     Common::ErrorLocation where = Common::ErrorLocation::Here());
void RequireNonEmpty(const TrivialOption<std::u16string>& option,
                     Common::ErrorCode code = Code::MissingParameter,
                     Common::ErrorLocation where = Common::ErrorLocation::Here());

/// Throws Code::ExclusiveParameters if more than one of the options was given.
void AllowOneOf(std::initializer_list<const OptionConsumerBase*> alternatives);
/// The same, and Code::MissingArgument if none was.
void RequireOneOf(std::initializer_list<const OptionConsumerBase*> alternatives);

}  // namespace CommandLine
