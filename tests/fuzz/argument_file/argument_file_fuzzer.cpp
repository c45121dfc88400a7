// The input is a file of arguments, read both as text and as XML.

#include <cstdlib>

#include "command_shared/parsers/file_arguments.h"
#include "files/file/buf_ifile.h"
#include "framework/utils/argument_text.h"
#include "tests/fuzz/support/target.h"

using namespace CommandLine;

namespace {

/// Whether the argument is an option whose name holds a blank. The quotes that kept the blank in
/// the name are gone, for a name reads as written, and so the name cannot be written back as one
/// argument. No option has such a name.
bool HasBlankInOptionName(std::u16string_view argument) {
  return argument.starts_with(u'-') &&
         argument.substr(0, argument.find(u'=')).find(u' ') != std::u16string_view::npos;
}

/// The arguments of a line keep their quotes for the reader of their values, so that, written
/// again with a blank between each two, they are the same arguments (but for an option whose name
/// holds a blank); and each value reads, as a text and as a list, whatever its quotes and
/// variables.
void CheckArguments(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  std::vector<std::u16string> written;
  for (const std::u16string& argument : arguments) {
    const std::size_t equals = argument.find(u'=');
    ReadWrittenValue(equals == argument.npos ? argument : argument.substr(equals + 1),
                     ArgumentForm::Line);
    if (HasBlankInOptionName(argument))
      continue;
    line += u' ';
    line += argument;
    written.push_back(argument);
  }
  // Without the options left out, what is left may show nothing, and such a line has no arguments,
  // though the same characters after an option are one.
  if (IsBlank(line))
    written.clear();
  Fuzz::Require(Utils::SplitArguments(line) == written, "arguments read back");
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
