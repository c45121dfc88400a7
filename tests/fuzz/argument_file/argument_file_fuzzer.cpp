// The input is a file of arguments, read both as text and as XML.

#include <cstdlib>

#include "command_shared/parsers/file_arguments.h"
#include "files/file/buf_ifile.h"
#include "framework/utils/argument_text.h"
#include "tests/fuzz/support/target.h"

using namespace CommandLine;

namespace {

/// The arguments of a line keep their quotes for the reader of their values, so that, written
/// again with a blank between each two, they are the same arguments; and each value reads, as a
/// text and as a list, whatever its quotes and variables.
void CheckArguments(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  for (const std::u16string& argument : arguments) {
    line += u' ';
    line += argument;
    const std::size_t equals = argument.find(u'=');
    ReadWrittenValue(equals == argument.npos ? argument : argument.substr(equals + 1),
                     ArgumentForm::Line);
  }
  Fuzz::Require(Utils::SplitArguments(line) == arguments, "arguments read back");
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  TolerateAssertions();  // Binary XML can fail one.
  [[maybe_unused]] static const int defined = setenv("V", "a \"%V%\\,", 1);

  buf_ifile text(input);
  // A quote never closed, or a NUL, is refused.
  if (const auto arguments = UnlessRefused([&] { return LoadTextFileArguments(text); }))
    CheckArguments(*arguments);

  buf_ifile xml(input);
  UnlessRefused([&] { LoadXmlFileArguments(xml); });
}
