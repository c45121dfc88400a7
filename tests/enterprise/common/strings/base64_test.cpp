/*
 * Checks Base64 in both directions, for narrow and wide text, and the format for a pair of texts
 * that builds on it. The decoder passes over white space but wants alphabet, length and padding to
 * be exact, and otherwise returns nothing.
 */
#include "enterprise/common/strings/base64.h"

#include <gtest/gtest.h>

#include "core/common/text_conversion.h"
#include "enterprise/common/strings/text_pair.h"

namespace Common {
namespace {

// Turns each char into an unsigned byte, so "\xFB" becomes 0xFB even where char is signed.
std::vector<std::uint8_t> BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, EncodesAndDecodesEveryLengthOfTail) {
  // One byte left over takes two padding signs, two take one, and three take none. The last row is
  // made of the two digits that are neither letters nor numbers.
  const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foobar!", "Zm9vYmFyIQ=="},
                                                       {"\xFB\xEF\xBE\xFF\xFF\xFF", "++++////"}};
  for (const auto& [plain, encoded] : cases) {
    // The text already there shows that the narrow encoder appends and does not overwrite.
    std::string appended = "x";
    Base64EncodeNarrow(appended, BytesOf(plain));
    EXPECT_EQ(appended, "x" + encoded);
    EXPECT_EQ(Base64Encode(BytesOf(plain)), Widen(encoded));
    EXPECT_EQ(Base64Decode(encoded), BytesOf(plain));
    EXPECT_EQ(Base64Decode(Widen(encoded)), BytesOf(plain));
  }
}

TEST(Base64, SkipsWhiteSpaceAnywhere) {
  EXPECT_EQ(Base64Decode("Zm9v\r\nY m\tFyIQ= =\r\n"), BytesOf("foobar!"));
  // White space alone decodes to no bytes, which is a success and not a refusal.
  EXPECT_EQ(Base64Decode(" \n"), BytesOf(""));
}

TEST(Base64, RefusesAnythingElse) {
  // Among these are missing and surplus padding, data after the padding, and the "-" of the URL
  // alphabet.
  for (const char* text : {"Y", "YQ", "YQ=", "YWI", "=", "Y===", "YQ=a",
                           "YQ===", "YQ==YQ==", "YWJj=", "YWJj====", "YW-j", "YWJ\xE9"})
    EXPECT_FALSE(Base64Decode(text)) << text;
  // Cut to its low byte 0x6A, the last character would be "j", and the text would decode to "abc".
  EXPECT_FALSE(Base64Decode(u"YWJ\u016A")) << "its low byte is a digit";
}

TEST(TextPair, JoinsTheBase64OfUtf8Texts) {
  using Pair = std::pair<std::u16string, std::u16string>;
  EXPECT_EQ(EncodeTextPair(u"é", u"a:b"), u"w6k=:YTpi");
  EXPECT_EQ(DecodeTextPair(u"w6k=:YTpi"), Pair(u"é", u"a:b"));
  // A first half that is not Base64 is read as an empty text, and the second is still decoded;
  // without a colon there is no pair at all.
  EXPECT_EQ(DecodeTextPair(u"?:Yg=="), Pair(u"", u"b"));
  EXPECT_FALSE(DecodeTextPair(u"YQ=="));
}

}  // namespace
}  // namespace Common
