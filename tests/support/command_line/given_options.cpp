/*
 * Turns a line of UTF-8 text into a command tree through the host's own splitter and parser, and
 * builds an option source for tests on that tree.
 */
#include "tests/support/command_line/given_options.h"

#include "base/common/text_conversion.h"
#include "command_shared/parsers/klt5_command_syntax.h"
#include "framework/utils/argument_text.h"

namespace Testing {

Por::Unit ParseLine(std::string_view line) {
  return CommandLine::KLT5CommandSyntax().Parse(
      CommandLine::Utils::SplitArguments(Common::Utf8ToUtf16(line)),
      CommandLine::ArgumentForm::Line);
}

GivenOptions::GivenOptions(std::string_view options)
  : Command(ParseLine("test " + std::string(options))), Options(Command) {
  Options.SetEnvironmentOptions(Environment);
}

}  // namespace Testing
