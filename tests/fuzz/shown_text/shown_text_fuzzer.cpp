// The input is a secret, a line feed and a text that a service sent, in UTF-8.

#include "base/common/folded_text.h"
#include "base/common/shown_text.h"
#include "base/common/text_conversion.h"
#include "tests/fuzz/support/target.h"

using namespace Common;
using namespace Fuzz;

namespace {

bool IsAsciiAlnum(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'0' && unit <= u'9');
}

/// Whether nothing around the secret can join it into a longer character or escape: an ASCII
/// letter or digit at each end, and no '*', which a mask writes.
bool StandsAlone(std::u16string_view secret) {
  return !secret.empty() && IsAsciiAlnum(secret.front()) && IsAsciiAlnum(secret.back()) &&
         secret.find(u'*') == secret.npos;
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  const std::size_t end = input.find('\n');
  if (end == input.npos)
    return;
  const std::u16string secret = Utf8ToUtf16(input.substr(0, end));
  const std::u16string text = Utf8ToUtf16(input.substr(end + 1));

  if (!secret.empty()) {
    const std::optional<FoldedText::Found> found =
        FoldedText(secret).Find(FoldForSearch(secret), 0);
    Require(found && found->Text.Begin == 0 && found->Text.End == secret.size(),
            "a text is found whole in itself");
  }
  const ShownLine line({secret}, {secret});
  line.ShowText(text);
  line.ShowMessage(text);
  if (!StandsAlone(secret))
    return;
  const std::u16string quoted = u"'" + secret + u"'";
  Require(line.ShowMessage(text + u" " + quoted).find(quoted) == std::u16string::npos,
          "an error never shows a secret in quotes");
  const std::u16string word = u" " + secret + u" ";
  Require(line.ShowText(text + word).find(word) == std::u16string::npos,
          "a text never shows what its line keeps back as a word");
}
