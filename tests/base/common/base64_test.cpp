/*
 * Holds the Base64 encoder and decoder to each other and to fixed texts, in narrow and wide form.
 * Decoding answers an empty optional, or false where the caller gives the buffer, for text it
 * refuses, so an empty result that is present counts as success. The fixed pairs pin the alphabet
 * and padding; the sweeps then compare round trips, which alone would miss an error made alike in
 * both directions.
 */
#include "base/common/base64.h"

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"

namespace Common {
namespace {

std::vector<std::uint8_t> BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, EncodesAndDecodesEveryLengthOfTail) {
  // The last pair yields digits 62 and 63 from bytes above 0x7F: FB EF BE splits into four sixes
  // of bits 111110, hence "++++".
  const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foobar!", "Zm9vYmFyIQ=="},
                                                       {"\xFB\xEF\xBE\xFF\xFF\xFF", "++++////"}};
  for (const auto& [plain, encoded] : cases) {
    // The leading "x" must survive, since the narrow encoder appends to its argument.
    std::string appended = "x";
    Base64EncodeNarrow(appended, BytesOf(plain));
    EXPECT_EQ(appended, "x" + encoded);
    EXPECT_EQ(Base64Encode(BytesOf(plain)), Widen(encoded));
    EXPECT_EQ(Base64Decode(encoded), BytesOf(plain));
    EXPECT_EQ(Base64Decode(Widen(encoded)), BytesOf(plain));
    // Longer than each plain text, so leftovers would show if decoding did not replace the
    // contents.
    std::vector<std::uint8_t> reused = BytesOf("what a longer text left behind");
    EXPECT_TRUE(Base64Decode(encoded, reused));
    EXPECT_EQ(reused, BytesOf(plain));
  }
}

TEST(Base64, DecodesEveryLengthWithABlankAtEveryPlace) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t length = 0; length <= 100; ++length) {
    const std::string encoded = Narrow(Base64Encode(bytes));
    EXPECT_EQ(Base64Decode(encoded), bytes) << length;
    // Runs to the size itself, so the blank also lands after the last character and between two
    // padding signs.
    for (std::size_t place = 0; place <= encoded.size(); ++place) {
      const std::string spaced = encoded.substr(0, place) + '\n' + encoded.substr(place);
      EXPECT_EQ(Base64Decode(spaced), bytes) << length << " at " << place;
      std::string broken = encoded;
      broken.insert(place, 1, place % 2 == 0 ? '-' : '\xE9');
      EXPECT_FALSE(Base64Decode(broken)) << length << " at " << place;
    }
    // 37 is odd, so no byte value repeats within these lengths.
    bytes.push_back(static_cast<std::uint8_t>(length * 37 + 11));
  }
}

constexpr std::string_view Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Long texts are decoded many digits at a time, and whatever is left one group at a time. So each
// length is tried up to a few times the widest step, with every byte value in every place: a digit
// must decode to itself (its bytes encode to the same text), padding is right only at the end, and
// anything else is refused wherever it stands.
TEST(Base64, EachCharacterInEachPlaceOfEachLength) {
  for (std::size_t length = 4; length <= 132; length += 4) {
    std::string text;
    // 29 shares no factor with 64, so each run of 64 places uses every digit once; the quotient
    // shifts the next run, making place 0 'A' and place 64 'B'.
    for (std::size_t place = 0; place < length; ++place)
      text += Digits[(place * 29 + place / Digits.size()) % Digits.size()];
    for (std::size_t place = 0; place < length; ++place) {
      for (int code = 0; code < 256; ++code) {
        const char character = static_cast<char>(code);
        std::string changed = text;
        changed[place] = character;
        const auto bytes = Base64Decode(changed);
        if (Digits.find(character) != std::string_view::npos) {
          ASSERT_TRUE(bytes) << changed;
          EXPECT_EQ(Narrow(Base64Encode(*bytes)), changed);
          std::string narrow;
          Base64EncodeNarrow(narrow, *bytes);
          EXPECT_EQ(narrow, changed);
        } else if (character == '=' && place == length - 1) {
          ASSERT_TRUE(bytes) << changed;
          // Only the size is compared, because the digit before the padding may carry bits that
          // are dropped: "Ad6=" gives two bytes, which encode to "Ad4=".
          EXPECT_EQ(bytes->size(), length / 4 * 3 - 1) << changed;
        } else {
          // White space lands here too: it replaces a digit, leaving the last group one short.
          EXPECT_FALSE(bytes) << length << " at " << place << ": " << code;
        }
      }
    }
  }
}

TEST(Base64, SkipsWhiteSpaceAnywhere) {
  EXPECT_EQ(Base64Decode("Zm9v\r\nY m\tFyIQ= =\r\n"), BytesOf("foobar!"));
  EXPECT_EQ(Base64Decode(" \n"), BytesOf(""));
}

TEST(Base64, RefusesAnythingElse) {
  for (const char* text : {"Y", "YQ", "YQ=", "YWI", "=", "Y===", "YQ=a",
                           "YQ===", "YQ==YQ==", "YWJj=", "YWJj====", "YW-j", "YWJ\xE9"}) {
    EXPECT_FALSE(Base64Decode(text)) << text;
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(Base64Decode(text, bytes)) << text;
  }
  // Cut to its low byte, 0x6A, the last character would be 'j', and "YWJj" decodes.
  EXPECT_FALSE(Base64Decode(u"YWJ\u016A")) << "its low byte is a digit";
}

}  // namespace
}  // namespace Common
