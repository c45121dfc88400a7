#include "command_shared/parsers/klt5_command_syntax.h"

#include "base/common/error_text.h"
#include "command_shared/parsers/command_options.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/string_utils.h"
#include "messages/command_syntax.h"

namespace CommandLine {
namespace {

using Tokens = std::span<const std::u16string>;

constexpr std::u16string_view HelpWord = u"help";

/// Takes the leading words off `tokens`.
Por::Array ExtractWords(Tokens& tokens) {
  Por::Array words;
  while (!tokens.empty() && Utils::StartsWithLetter(tokens[0]) && Utils::IsIdentifier(tokens[0])) {
    words.emplace_back(Utils::ToLower(tokens[0]));
    tokens = tokens.subspan(1);
  }
  return words;
}

/// Moves the words after "help" into an option.
Por::Unit ExtractHelpTopic(Por::Array& words) {
  Por::Unit option;
  option.Set(CommandTree::Name, u"command");
  option.Set(CommandTree::Values, Por::Array(words.begin() + 1, words.end()));
  words.resize(1);
  return option;
}

/// The command's words, those arguments before the first option, read as written in their form.
/// In a line their double quotes group and go, as the shell drops them from the program's
/// arguments: `help "sysinfo"` is `help sysinfo`. Where the form has variables, each %NAME% is then
/// expanded inside its word: a variable that holds a blank makes no further word.
std::vector<std::u16string> ReadWords(Tokens tokens, ArgumentForm form) {
  std::vector<std::u16string> words;
  for (const std::u16string& token : tokens) {
    if (Utils::StartsWithDash(token))
      break;
    if (form == ArgumentForm::CommandLine)
      words.push_back(token);
    else
      words.push_back(form == ArgumentForm::Line ? ReadWrittenValue(token, form).Text
                                                 : ExpandEnvironmentVariables(token));
  }
  return words;
}

}  // namespace

Por::Unit KLT5CommandSyntax::Parse(Tokens written, ArgumentForm form) {
  std::vector<std::u16string> tokens(written.begin(), written.end());
  return Take(tokens, form, [](const Por::Unit&) { return LineNames(); });
}

Por::Unit KLT5CommandSyntax::Take(std::vector<std::u16string>& written, ArgumentForm form,
                                  const OptionNamesOf& known) {
  const std::vector<std::u16string> read = ReadWords(written, form);
  if (!written.empty() && (read.empty() || !Utils::StartsWithLetter(read[0])))
    throw Common::Error(Code::OtherCommandSet);

  Tokens rest = read;
  Por::Array words = written.empty() ? Por::Array{HelpWord} : ExtractWords(rest);
  if (words.empty())
    throw Common::Error(Code::NoCommandWord, Msg::CommandWordMissing);

  Por::Array options;
  // The words after "help" name the command that it helps with: all of them are shown.
  const bool isHelp = words.size() > 1 && words[0] == HelpWord;
  if (isHelp)
    options.push_back(ExtractHelpTopic(words));

  Por::Unit name = BuildSyntaxUnit(ProductCommandSet, std::move(words));
  const LineNames names = known(name);
  LinePlacing placing(names.IsTaken, isHelp ? AllWords : names.CommandWords, names.TakesFurther);
  placing.Reserve(written);
  // Each word is placed as it is taken: first the command's, then those of its options.
  const std::size_t optionsStart = read.size() - rest.size();
  for (const std::u16string& word : std::span(written).first(optionsStart))
    placing.Place(word, /*ofLine=*/true);
  Por::Unit command;
  command.Set(CommandTree::RawCommand, u"");
  command.Set(CommandTree::CommandName, std::move(name));
  try {
    ExtractCommandOptions(std::span(written).subspan(optionsStart), form, options, placing);
  } catch (const Common::Error& refusal) {
    // No run holds the line's placing yet: the refusal, and whatever it tells of a file that a
    // value named, is shown by what the line gave before the word refused, and by no other line.
    placing.KeepShownLine(command, options);
    throw Common::ShowError(refusal, TakeShownLine(command));
  }
  placing.KeepShownLine(command, options);
  command.Set(CommandTree::Options, std::move(options));
  command.Set(CommandTree::RawCommand, placing.TakeText());
  if (Por::Array shown = placing.TakeWords(); !shown.empty())
    command.Set(CommandTree::ShownWords, std::move(shown));
  return command;
}

}  // namespace CommandLine
