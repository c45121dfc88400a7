#include "data/strings/text_pair.h"

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"

namespace Common {
namespace {

TEST(TextPair, JoinsTheBase64OfUtf8Texts) {
  using Pair = std::pair<std::u16string, std::u16string>;
  EXPECT_EQ(EncodeTextPair(u"é", u"a:b"), u"w6k=:YTpi");
  EXPECT_EQ(DecodeTextPair(u"w6k=:YTpi"), Pair(u"é", u"a:b"));
  EXPECT_EQ(DecodeTextPair(u"eA==:bW1zOjpjYXRhbG9nOjp2YXVsdA=="),
            Pair(u"x", u"mms::catalog::vault"));
  // An empty half is an empty text; the bytes end at the first NUL.
  EXPECT_EQ(DecodeTextPair(u"eA==:"), Pair(u"x", u""));
  EXPECT_EQ(DecodeTextPair(u"eABZ:Yg=="), Pair(u"x", u"b"));
}

TEST(TextPair, RefusesAPairWithoutColonOrWithAHalfThatIsNotBase64) {
  for (const std::u16string_view bad : {u"YQ==", u"", u"abc:", u"?:Yg==", u"Yg==:?"})
    EXPECT_FALSE(DecodeTextPair(bad)) << Common::Utf16ToUtf8(bad);
}

}  // namespace
}  // namespace Common
