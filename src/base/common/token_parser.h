#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

struct TokenSet {
  std::set<std::u16string> Tokens;
  /// Makes the token that follows it plain text, and itself stays in the text. Empty for none.
  std::u16string Escape = {};
};

/// Receives the pieces of a text in order. The views are valid during the call only.
class TokenAnalyzer {
public:
  virtual ~TokenAnalyzer() = default;

  virtual void Begin() {}
  virtual void OnText(std::u16string_view text) = 0;
  virtual void OnToken(std::u16string_view token) = 0;
  virtual void End() {}
};

/// Cuts `text` at the tokens, taking the longest where several match. Every token is reported
/// between two stretches of plain text, which may be empty; an empty text has no pieces. With no
/// token and no escape to look for, the whole text is one stretch. Throws for an empty token.
void AnalyzeTokens(std::u16string_view text, const TokenSet& tokens, TokenAnalyzer& analyzer);

/// The stretches between the tokens, empty ones included; none for an empty text.
std::vector<std::u16string> SplitByTokens(std::u16string_view text, const TokenSet& tokens);
std::vector<std::u16string> SplitByDelimiter(std::u16string_view text,
                                             std::u16string_view delimiter);

}  // namespace Core
