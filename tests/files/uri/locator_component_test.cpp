#include "files/uri/locator_component.h"

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"
#include "files/uri/backup_address.h"

namespace Common {
namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;
constexpr char32_t FirstSurrogate = 0xD800;
constexpr char32_t LastSurrogate = 0xDFFF;
constexpr char32_t BlockSize = 256;

/// The characters that a service escapes in an archive's name, as the documents list them.
bool IsEscapedByTheDocuments(char32_t c) {
  constexpr std::u32string_view Listed = U"%/\\?#;\"<>[]^`{}";
  return c < 0x20 || c == 0x7F || Listed.find(c) != std::u32string_view::npos;
}

std::u16string ToText(char32_t c) {
  std::u16string text;
  if (c < 0x10000) {
    text += static_cast<char16_t>(c);
  } else {
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  return text;
}

/// Every byte of the character's UTF-8 escaped, in the letter case asked.
std::u16string EscapeAll(char32_t c, bool capitals) {
  const char* digits = capitals ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string text;
  for (const unsigned char byte : Utf16ToUtf8(ToText(c))) {
    text += u'%';
    text += static_cast<char16_t>(digits[byte / 16]);
    text += static_cast<char16_t>(digits[byte % 16]);
  }
  return text;
}

// Every character, between two letters: written as the documents say (escaped as "%" and its byte
// in capitals, or as it is), read back as itself, also where a whole address is read; and read as
// itself from its bytes escaped in either case, as a service that escapes more than it must writes
// it. So no two names are written alike, and none reads as another.
TEST(LocatorComponent, WritesAndReadsEveryCharacterBothWays) {
  std::size_t checked = 0;
  for (char32_t c = 1; c <= LastCodePoint; ++c) {
    if (c >= FirstSurrogate && c <= LastSurrogate)
      continue;
    const std::u16string name = u"a" + ToText(c) + u"b";
    const bool escaped = IsEscapedByTheDocuments(c);
    ASSERT_EQ(IsEscapedInLocator(c), escaped) << std::hex << static_cast<std::uint32_t>(c);
    const std::optional<std::u16string> written = WriteLocatorComponent(name);
    ASSERT_TRUE(written) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(*written, escaped ? u"a" + EscapeAll(c, true) + u"b" : name)
        << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(ReadLocatorComponent(*written), name) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(ReadLocatorComponent(u"a" + EscapeAll(c, false) + u"b"), name)
        << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(ReadLocatorComponent(u"a" + EscapeAll(c, true) + u"b"), name)
        << std::hex << static_cast<std::uint32_t>(c);
    ++checked;
  }
  EXPECT_EQ(checked, 0x10FFFFu - 0x800u);
  // Each block of characters, as one name in a whole address: the grammar of URIs takes each
  // character as written, and the address reads as the archive of that name.
  for (char32_t first = 1; first <= LastCodePoint; first += BlockSize) {
    std::u16string name;
    for (char32_t c = first; c < first + BlockSize && c <= LastCodePoint; ++c) {
      if (c < FirstSurrogate || c > LastSurrogate)
        name += ToText(c);
    }
    if (name.empty())
      continue;
    const std::optional<std::u16string> written = WriteLocatorComponent(name);
    ASSERT_TRUE(written) << std::hex << static_cast<std::uint32_t>(first);
    const std::optional<ArchiveAddress> archive =
        ReadArchiveAddress(u"/srv/backups#arl:/vault/machine/" + *written);
    ASSERT_TRUE(archive) << std::hex << static_cast<std::uint32_t>(first);
    ASSERT_EQ(archive->Locator[2], name) << std::hex << static_cast<std::uint32_t>(first);
  }
}

// What has no address: no name, a dot segment, U+0000 and half of a surrogate pair. What does not
// read: an escape without its two digits, bytes that are no UTF-8, U+0000, and a half pair.
TEST(LocatorComponent, WritesAndReadsNothingWhereNoAddressIsTheName) {
  for (const std::u16string_view name :
       {std::u16string_view(u""), std::u16string_view(u"."), std::u16string_view(u".."),
        std::u16string_view(u"a\0b", 3), std::u16string_view(u"a\xD800"),
        std::u16string_view(u"\xDC00z"), std::u16string_view(u"\xDBFF\xDBFF")}) {
    EXPECT_FALSE(WriteLocatorComponent(name)) << Utf16ToUtf8(name);
    if (!name.empty() && name != u"." && name != u"..") {
      EXPECT_FALSE(ReadLocatorComponent(name)) << Utf16ToUtf8(name);
    }
  }
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const char16_t digits[] = {u'%', u"0123456789ABCDEF"[byte / 16],
                               u"0123456789ABCDEF"[byte % 16]};
    EXPECT_FALSE(ReadLocatorComponent(std::u16string_view(digits, 3))) << byte;
  }
  for (const std::u16string_view written :
       {u"%00", u"a%", u"a%4", u"%4g", u"%g4", u"%C3", u"%C3%", u"%ED%A0%80", u"%C0%AF"})
    EXPECT_FALSE(ReadLocatorComponent(written)) << Utf16ToUtf8(written);
  // Names of one and more dots beyond two are names.
  EXPECT_EQ(WriteLocatorComponent(u"..."), u"...");
  EXPECT_EQ(ReadLocatorComponent(u"%2E"), u".");
}

// The names that users give, as written: each keeps to one reading, and the parameters of a
// component name nothing.
TEST(LocatorComponent, WritesTheNamesThatServicesTake) {
  const std::pair<std::u16string_view, std::u16string_view> names[] = {
      {u"system", u"system"},
      {u"my docs", u"my docs"},
      {u"r\u00E9sum\u00E9 \U0001F4BE", u"r\u00E9sum\u00E9 \U0001F4BE"},
      {u"%Machine Name%", u"%25Machine Name%25"},
      {u"[Machine Name]", u"%5BMachine Name%5D"},
      {u"a]b", u"a%5Db"},
      {u"a[b", u"a%5Bb"},
      {u"a#b", u"a%23b"},
      {u"a?b", u"a%3Fb"},
      {u"a%b", u"a%25b"},
      {u"100%", u"100%25"},
      {u"q/r", u"q%2Fr"},
      {u"q\\r", u"q%5Cr"},
      {u"a;v=2", u"a%3Bv=2"},
      {u"sys%74em", u"sys%2574em"},
  };
  for (const auto& [name, written] : names) {
    EXPECT_EQ(WriteLocatorComponent(name), written) << Utf16ToUtf8(name);
    EXPECT_EQ(ReadLocatorComponent(written), name) << Utf16ToUtf8(name);
  }
  EXPECT_EQ(ReadLocatorComponent(u"sys%74em"), u"system");
  EXPECT_EQ(ReadLocatorComponent(u"a;v=2"), u"a");
}

}  // namespace
}  // namespace Common
