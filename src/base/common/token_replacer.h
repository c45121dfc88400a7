#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/common/token_parser.h"

namespace Core {

/// Rebuilds a text with its tokens replaced by values. An inserted value is not scanned again.
class TokenReplacer final : public TokenAnalyzer {
public:
  /// `text` with every `token` replaced by `value`. Throws for an empty token.
  static std::u16string Replace(std::u16string_view text, std::u16string_view token,
                                std::u16string_view value);

  /// Replaces the value that the token had. A token that was never added stands for itself.
  void AddToken(std::u16string_view token, std::u16string_view value);
  /// The tokens added, without an escape.
  TokenSet MakeTokenSet() const;
  /// The text rebuilt by the latest AnalyzeTokens.
  const std::u16string& GetResult() const { return Result; }

  void Begin() override;
  void OnText(std::u16string_view text) override;
  void OnToken(std::u16string_view token) override;

private:
  std::map<std::u16string, std::u16string, std::less<>> Tokens;
  std::u16string Result;
};

}  // namespace Core
