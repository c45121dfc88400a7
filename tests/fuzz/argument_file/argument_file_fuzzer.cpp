// The input is a file of arguments, read both as text and as XML.

#include <cstdlib>

#include "core/file/buf_ifile.h"
#include "enterprise/command_line/klt5/parsers/file_arguments.h"
#include "enterprise/command_support/utils/argument_text.h"
#include "tests/fuzz/support/target.h"

using namespace CommandLine;

namespace {

/// Quotes the arguments again. No quoting protects a backslash at the end of one.
void CheckQuoting(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  for (const std::u16string& argument : arguments) {
    if (argument.ends_with(u'\\'))
      return;
    line += u" \"";
    for (const char16_t unit : argument)
      line.append(unit == u'"', u'\\').push_back(unit);
    line += u'"';
  }
  Fuzz::Require(!Utils::HasOpenQuote(line) && Utils::SplitArguments(line) == arguments,
                "quoted arguments read back");
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  TolerateAssertions();  // Binary XML can fail one.
  [[maybe_unused]] static const int defined = setenv("V", "a \"%V%\\", 1);

  buf_ifile text(input);
  CheckQuoting(LoadTextFileArguments(text));

  buf_ifile xml(input);
  UnlessRefused([&] { LoadXmlFileArguments(xml); });
}
