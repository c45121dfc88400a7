/*
 * Serves as its own analyzer: plain stretches are copied to Result, and tokens are looked up in
 * the map. Run AnalyzeTokens with the set from MakeTokenSet, as Replace does, before reading the
 * result.
 */
#include "base/common/token_replacer.h"

namespace Core {

std::u16string TokenReplacer::Replace(std::u16string_view text, std::u16string_view token,
                                      std::u16string_view value) {
  TokenReplacer replacer;
  replacer.AddToken(token, value);
  AnalyzeTokens(text, replacer.MakeTokenSet(), replacer);
  return std::move(replacer.Result);
}

void TokenReplacer::AddToken(std::u16string_view token, std::u16string_view value) {
  Tokens[std::u16string(token)] = value;
}

TokenSet TokenReplacer::MakeTokenSet() const {
  TokenSet set;
  for (const auto& [token, value] : Tokens)
    set.Tokens.insert(token);
  return set;
}

void TokenReplacer::Begin() {
  // Lets one replacer serve several texts in turn.
  Result.clear();
}

void TokenReplacer::OnText(std::u16string_view text) {
  Result += text;
}

void TokenReplacer::OnToken(std::u16string_view token) {
  const auto found = Tokens.find(token);
  Result += found == Tokens.end() ? token : found->second;
}

}  // namespace Core
