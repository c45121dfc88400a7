#pragma once

#include "framework/host_api/command_syntax.h"

namespace CommandLine {

/// Our command line: one or more words, then options (see command_options.h).
///
///     word [word ...] {--name|-alias}[=value[,value ...]] [value ...] ...
///
/// No arguments at all mean "help", and the words after "help" become its option "command". A line
/// that does not begin with a letter is left to another syntax.
class KLT5CommandSyntax : public CommandSyntax {
public:
  /// Its RawCommand keeps back the secrets that their names tell.
  Por::Unit Parse(std::span<const std::u16string> tokens, ArgumentForm form) override;
  Por::Unit Take(std::vector<std::u16string>& tokens, ArgumentForm form,
                 const OptionNamesOf& known) override;
};

}  // namespace CommandLine
