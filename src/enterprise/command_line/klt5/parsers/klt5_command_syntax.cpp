/*
 * Parses typed tokens into a command unit that holds the raw text, the command words and the
 * options. Parse works on a shrinking view: ExtractWords takes the words off its front, and
 * ExtractCommandOptions gets what is left. The words must therefore be taken first.
 */
#include "enterprise/command_line/klt5/parsers/klt5_command_syntax.h"

#include "enterprise/command_line/klt5/parsers/command_options.h"
#include "enterprise/command_support/utils/command_tree.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/command_support/utils/secret_arguments.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "messages/command_syntax.h"

namespace CommandLine {
namespace {

using Tokens = std::span<const std::u16string>;

constexpr std::u16string_view HelpWord = u"help";

/// Takes the leading words off `tokens`.
Por::Array ExtractWords(Tokens& tokens) {
  // Stops at the first token that is not a plain word. The caller's view then starts at that
  // token, and words after it are left to the options.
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
  // The topic is copied before the resize drops it. `words` must not be empty; Parse calls this
  // only with two words or more, so "help list vaults" gives the word "help" and the option
  // command = "list", "vaults".
  option.Set(CommandTree::Values, Por::Array(words.begin() + 1, words.end()));
  words.resize(1);
  return option;
}

}  // namespace

Por::Unit KLT5CommandSyntax::Parse(Tokens tokens) {
  if (!tokens.empty() && !Utils::StartsWithLetter(tokens[0]))
    throw Common::Error(Code::OtherCommandSet);

  Tokens rest = tokens;
  // No tokens at all means "help". `tokens` itself stays whole, because the raw command is
  // rendered from it below.
  Por::Array words = tokens.empty() ? Por::Array{HelpWord} : ExtractWords(rest);
  // Reached when the first token starts with a letter but is not an identifier.
  if (words.empty())
    throw Common::Error(Code::NoCommandWord, Msg::CommandWordMissing);

  Por::Array options;
  if (words.size() > 1 && words[0] == HelpWord)
    options.push_back(ExtractHelpTopic(words));
  ExtractCommandOptions(rest, options);

  Por::Unit command;
  command.Set(CommandTree::RawCommand, RenderRawCommand(tokens));
  command.Set(CommandTree::CommandName, BuildSyntaxUnit(ProductCommandSet, std::move(words)));
  command.Set(CommandTree::Options, std::move(options));
  return command;
}

}  // namespace CommandLine
