/*
 * Checks that two texts are joined as the Base64 of their UTF-8 with a colon between, and are read
 * back.
 */
#include "enterprise/common/strings/text_pair.h"

#include <gtest/gtest.h>

namespace Common {
namespace {

TEST(TextPair, JoinsTheBase64OfUtf8Texts) {
  using Pair = std::pair<std::u16string, std::u16string>;
  // The colon inside "a:b" disappears in the encoding, so it cannot be taken for the separator.
  EXPECT_EQ(EncodeTextPair(u"é", u"a:b"), u"w6k=:YTpi");
  EXPECT_EQ(DecodeTextPair(u"w6k=:YTpi"), Pair(u"é", u"a:b"));
  EXPECT_EQ(DecodeTextPair(u"?:Yg=="), Pair(u"", u"b"));
  EXPECT_FALSE(DecodeTextPair(u"YQ=="));
}

}  // namespace
}  // namespace Common
