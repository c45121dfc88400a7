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

/// The words after "help", which name the command that it helps with, as an option of their own
/// that holds each word as it was written and, where it shows otherwise, as the line's placing
/// shows it (`placed`, each word's place), as any option holds its values: its reader, the help
/// and the trace quote each word as the line shows it ("help \"eject\" ta" shows the "ta" that
/// follows a word taken by no option as '*'), not as it was read.
Por::Unit MakeHelpTopic(std::span<const std::u16string> written, std::span<const PlacedWord> placed,
                        ArgumentForm form) {
  Por::Unit option;
  option.Set(CommandTree::Name, u"command");
  if (form != ArgumentForm::CommandLine)
    option.Set(CommandTree::Form, form == ArgumentForm::Line ? u"Line" : u"Document");
  Por::Array words(written.begin(), written.end());
  Por::Array shown;
  for (std::size_t index = 0; index < written.size(); ++index) {
    if (std::optional<std::u16string> text = ShowPlacedValue(written[index], placed[index], 0))
      ShownAt::Add(shown, index, std::move(*text));
  }
  option.Set(CommandTree::Written, std::move(words));
  if (!shown.empty())
    option.Set(CommandTree::Shown, std::move(shown));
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
    words.resize(1);

  Por::Unit name = BuildSyntaxUnit(ProductCommandSet, std::move(words));
  const LineNames names = known(name);
  LinePlacing placing(names.IsTaken, isHelp ? AllWords : names.CommandWords, names.TakesFurther);
  placing.Reserve(written);
  // Each word is placed as it is taken: first the command's, then those of its options.
  const std::size_t optionsStart = read.size() - rest.size();
  std::vector<PlacedWord> placed;
  placed.reserve(optionsStart);
  for (const std::u16string& word : std::span(written).first(optionsStart))
    placed.push_back(placing.Place(word, /*ofLine=*/true));
  if (isHelp)
    options.push_back(MakeHelpTopic(std::span(written).subspan(1, optionsStart - 1),
                                    std::span(placed).subspan(1), form));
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
