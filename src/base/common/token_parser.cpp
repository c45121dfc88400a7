/*
 * Cuts a text at tokens in one pass from left to right and hands the pieces to an analyzer.
 * AnalyzeTokens adds the escape to the tokens sought and calls Begin and End around the scan. The
 * splitting functions run the same scan with a collector that keeps the plain stretches.
 */
#include "base/common/token_parser.h"

#include <ranges>

#include "base/common/error.h"
#include "messages/core.h"

namespace Core {
namespace {

using Tokens = std::set<std::u16string>;

// An empty token would match everywhere and look like MatchToken's answer for no match.
void EnsureThereIsNoEmptyToken(const Tokens& tokens) {
  if (tokens.contains({}))
    throw Common::Error(Common::EmptyTokenCode, Msg::EmptyToken);
}

/// The longest token that `text` starts with, or the empty text.
std::u16string_view MatchToken(std::u16string_view text, const Tokens& tokens) {
  // A token sorts after all of its prefixes.
  for (const std::u16string& token : std::views::reverse(tokens)) {
    if (text.starts_with(token))
      return token;
  }
  return {};
}

// With the token ; and the escape ^, the text a^;b;c gives the stretch a^;b, the token ; and the
// stretch c. The token check comes before the test for empty text, so a bad set throws either way,
// after Begin and without End.
void Scan(std::u16string_view text, const Tokens& tokens, std::u16string_view escape,
          TokenAnalyzer& analyzer) {
  EnsureThereIsNoEmptyToken(tokens);
  if (text.empty())
    return;

  std::size_t textStart = 0;
  bool escaped = false;
  for (std::size_t position = 0; position < text.size();) {
    const std::u16string_view token = MatchToken(text.substr(position), tokens);
    if (token.empty()) {
      escaped = false;
      ++position;
      continue;
    }
    if (!escaped && token != escape) {
      analyzer.OnText(text.substr(textStart, position - textStart));
      analyzer.OnToken(token);
      textStart = position + token.size();
    }
    // An escape that is itself escaped is plain text and does not protect what follows it.
    escaped = !escaped && token == escape;
    position += token.size();
  }
  analyzer.OnText(text.substr(textStart));
}

struct TextCollector final : TokenAnalyzer {
  void OnText(std::u16string_view text) override { Texts.emplace_back(text); }
  void OnToken(std::u16string_view) override {}

  std::vector<std::u16string> Texts;
};

}  // namespace

void AnalyzeTokens(std::u16string_view text, const TokenSet& tokens, TokenAnalyzer& analyzer) {
  Tokens sought = tokens.Tokens;
  if (!tokens.Escape.empty())
    sought.insert(tokens.Escape);

  analyzer.Begin();
  if (sought.empty())
    analyzer.OnText(text);
  else
    Scan(text, sought, tokens.Escape, analyzer);
  analyzer.End();
}

std::vector<std::u16string> SplitByTokens(std::u16string_view text, const TokenSet& tokens) {
  TextCollector collector;
  AnalyzeTokens(text, tokens, collector);
  return std::move(collector.Texts);
}

std::vector<std::u16string> SplitByDelimiter(std::u16string_view text,
                                             std::u16string_view delimiter) {
  return SplitByTokens(text, {.Tokens = {std::u16string(delimiter)}});
}

}  // namespace Core
