/*
 * Checks that a location text splits into parts, that the parts are written back in one normal
 * form, and that a text which breaks the rules fails with a set error code. Tables of cases drive
 * the two parsing tests, and each test builds its own objects, so their order does not matter. The
 * static text functions of Uri are tested apart from parsing: escaping under a set of bits,
 * decoding, and packing a query from and into a map.
 */
#include "files/uri/uri.h"

#include <gtest/gtest.h>

#include "files/uri/escapes.h"
#include "files/uri/uri_parser.h"
#include "tests/support/errors.h"

namespace Common {
namespace {

constexpr std::uint32_t None = UriParts::NoPort;

TEST(Uri, SplitsLocationsAndWritesTheirNormalForm) {
  const struct {
    const char16_t* Text;
    UriParts Parts;
    const char16_t* Normal;
  } cases[] = {
      {u"/", {u"file", u"", u"", None, u"/", u"", u""}, u"file:/"},
      {u"/a b/é:%41?#",
       {u"file", u"", u"", None, u"/a b/é:%41?#", u"", u""},
       u"file:/a%20b/%c3%a9%3a%2541%3f%23"},
      {u"C:\\Dir\\f", {u"file", u"", u"", None, u"C:\\Dir\\f", u"", u""}, u"file:C:\\Dir\\f"},
      {u"ab", {u"file", u"", u"", None, u"ab", u"", u""}, u"file:ab"},
      {u"my_name:x", {u"file", u"", u"", None, u"my_name:x", u"", u""}, u"file:my_name:x"},
      {u"\\\\Srv\\A\\b", {u"file", u"", u"srv", None, u"\\A\\b", u"", u""}, u"file://srv\\A\\b"},
      {u"//Srv/A", {u"file", u"", u"srv", None, u"/A", u"", u""}, u"file://srv/A"},
      {u"FTP://Ann:se:cret@HOST:21/a%20b#<1>",
       {u"ftp", u"Ann", u"host", 21, u"/a b#<1>", u"", u""},
       u"ftp://Ann@host:21/a%20b%23%3c1%3e"},
      {u"velt:///tape", {u"velt", u"", u"", None, u"/tape", u"", u""}, u"velt:/tape"},
      {u"bsp://h:", {u"bsp", u"", u"h", None, u"", u"", u""}, u"bsp://h"},
      {u"bsp://h:0", {u"bsp", u"", u"h", 0, u"", u"", u""}, u"bsp://h:0"},
      {u"bsp://u@:7/p", {u"bsp", u"u", u"", 7, u"/p", u"", u""}, u"bsp:/p"},
      {u"bsp://999.0.10.1:4294967294",
       {u"bsp", u"", u"999.0.10.1", 4294967294, u"", u"", u""},
       u"bsp://999.0.10.1:4294967294"},
      {u"bsp://1234.1.1.x", {u"bsp", u"", u"1234.1.1.x", None, u"", u"", u""}, u"bsp://1234.1.1.x"},
      {u"bsp://[]", {u"bsp", u"", u"[]", None, u"", u"", u""}, u"bsp://%5b%5d"},
      // An IPv6 host, or one of the future, also where a user types it in a network location.
      {u"bsp://[::1]/", {u"bsp", u"", u"[::1]", None, u"/", u"", u""}, u"bsp://[::1]/"},
      {u"smb://[FE80::1]/share",
       {u"smb", u"", u"[fe80::1]", None, u"/share", u"", u""},
       u"smb://[fe80::1]/share"},
      {u"smb://al:pw@[::ffff:10.0.0.1]:445/a b",
       {u"smb", u"al", u"[::ffff:10.0.0.1]", 445, u"/a b", u"", u""},
       u"smb://al@[::ffff:10.0.0.1]:445/a%20b"},
      {u"nfs://[v7.x:y]/e", {u"nfs", u"", u"[v7.x:y]", None, u"/e", u"", u""}, u"nfs://[v7.x:y]/e"},
      {u"a+b://é |_/p@q?k=v&/?:#f?",
       {u"a+b", u"", u"é |_", None, u"/p@q", u"k=v&/?:", u"f?"},
       u"a+b://%c3%a9%20|_/p%40q?k%3dv%26/?:#f?"},
  };
  for (const auto& [text, parts, normal] : cases) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    const Uri uri(text);
    EXPECT_EQ(uri.GetParts(), parts);
    EXPECT_EQ(uri.ToString(), normal);
  }
}

// Both messages share one code, so the detail tells the cases apart. The two ports lie at the edge
// of 32 bits: 4294967295 is refused although it would fit, and 4294967317 is 2^32 + 21, which
// would pass as port 21 if the number wrapped.
TEST(Uri, SaysWhyATextIsInvalid) {
  constexpr const char16_t* Invalid = u"URI is invalid.";
  constexpr const char16_t* Symbol = u"URI is invalid: Incorrect symbol encountered.";
  const std::tuple<const char16_t*, std::u16string, std::u16string> cases[] = {
      {u"velt:/a<b", Symbol, u"<"},
      {u"bsp://host:12x", Symbol, u"x"},
      {u"bsp://1.2.3.4abc/", Symbol, u"a"},
      {u"bsp://a@b@c", Symbol, u"@"},
      {u"velt:/a#b#c", Symbol, u"#"},
      {u"velt:/%4g", Invalid, u"unexpected char: 'g'"},
      {u"ftp://h/50%", Invalid, u"unexpected char: EOF"},
      {u"bsp://[::g]/", Invalid, u"expecting ']', found ':'"},
      {u"bsp://[1:2]/", Invalid, u"expecting ']', found '1'"},
      {u"bsp://[1::2::3]/", Invalid, u"expecting ']', found '1'"},
      {u"bsp://[v7.]/", Invalid, u"expecting ']', found 'v'"},
      {u"bsp://[::1/", Invalid, u"expecting ']', found ':'"},
      {u"smb://[::g]/share", Symbol, u":"},
      {u"bsp://h:4294967295", Invalid, u"port out of range: 4294967295"},
      {u"bsp://h:4294967317", Invalid, u"port out of range: 4294967317"},
  };
  for (const auto& [text, message, detail] : cases) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    // The braces matter: `Uri(text);` would declare a new variable named text instead of parsing
    // the one from the table.
    const Error error = Testing::ErrorOf([&] { Uri{text}; });
    ASSERT_EQ(error.GetCode(), 0x260002u);
    EXPECT_EQ(error.GetText(), message);
    EXPECT_EQ(error.GetWideProperty("string"), detail);
  }
  // An empty text has its own code, and so have escapes whose bytes give no valid text: "%ff" is
  // not UTF-8, and "%00" is a NUL.
  EXPECT_ERROR(0x260001, Uri(u""));
  EXPECT_ERROR(0x260003, Uri(u"velt:/%ff"));
  EXPECT_ERROR(0x260003, Uri(u"smb://nas%00x/share"));
  EXPECT_ERROR(0x260002, URIParser::Parse("c:/x"));
}

TEST(Uri, ComposesOnlyWhatParsesAgain) {
  EXPECT_ERROR(0x260004, Uri(u"velt:////share").ToString());

  Uri uri(u"bsp://host");
  // The path is set without its leading slash; one must appear in the text, or "a" would run into
  // the host.
  uri.SetPath(u"a:b c");
  EXPECT_EQ(uri.ToString(), u"bsp://host/a:b%20c");

  Uri escapedHost(u"bsp://%31.2.3.4x");
  escapedHost.SetQuery(u"q");
  EXPECT_ERROR(0x260002, escapedHost.ToString());
  EXPECT_ERROR(0x260002, escapedHost.ToString());
}

// The second argument is a set of bits. 56 (8+16+32) keeps "&", "=" and "+"; 199 shares no bit
// with it and keeps the slashes, "?", ":", "@" and "%"; ";" needs the ninth bit, which 511 adds. A
// space, brackets, "#" and 0x7F are escaped even then.
TEST(UriText, KeepsOnlyTheReservedCharactersAskedFor) {
  constexpr std::u16string_view Reserved = u"/\\?:&=+@%;";
  EXPECT_EQ(Uri::EncodeSymbols(Reserved, 0), u"%2f%5c%3f%3a%26%3d%2b%40%25%3b");
  EXPECT_EQ(Uri::EncodeSymbols(Reserved, 56), u"%2f%5c%3f%3a&=+%40%25%3b");
  EXPECT_EQ(Uri::EncodeSymbols(Reserved, 199), u"/\\?:%26%3d%2b@%%3b");
  EXPECT_EQ(Uri::EncodeSymbols(u";|~_!*$'(),-. [#\x7F", 511), u";|~_!*$'(),-.%20%5b%23%7f");
}

// A "+" stays a plus, and an escape cut off by the end of the text stays as written. DecodeSymbols
// hands out raw bytes, while DecodeText also demands valid UTF-8, which the overlong "%c0%af" is
// not.
TEST(UriText, Decodes) {
  EXPECT_EQ(Uri::DecodeText(u"%C3%a9+50%"), u"é+50%");
  EXPECT_EQ(Uri::DecodeText(u"%4"), u"%4");
  EXPECT_EQ(DecodeSymbols("%ff"), "\xFF");
  EXPECT_ERROR(0x260003, Uri::DecodeText(u"%ff"));
  EXPECT_ERROR(0x260003, Uri::DecodeText(u"%c0%af"));
  // A text ends at a NUL: one that an escape gives would cut the text short.
  EXPECT_ERROR(0x260003, Uri::DecodeText(u"a%00b"));

  // The outer error carries the whole text and the nested one the character at fault, so both
  // levels are checked.
  const Error error = Testing::ErrorOf([] { Uri::DecodeText(u"a%4g"); });
  ASSERT_EQ(error.GetCode(), 0x260006u);
  EXPECT_STREQ(error.GetNarrowProperty("string"), "a%4g");
  ASSERT_EQ(error.GetNested().GetCode(), 0x260005u);
  EXPECT_EQ(std::u16string(error.GetNested().GetWideProperty("symbol")), u"g");
}

TEST(UriQuery, PacksAndUnpacksAMap) {
  using Map = Uri::QueryMap;
  EXPECT_EQ(Uri::FormatQuery({{u"b", u"x&y"}, {u"a", u"1"}}), u"a=1&b=x%26y");

  Map map;
  // The first of two equal names wins, an empty name is dropped, and a name without "=" gets an
  // empty value.
  Uri::ParseQuery(u"a=1&a=2&=3&b", map);
  EXPECT_EQ(map, (Map{{u"a", u"1"}, {u"b", u""}}));
  // A name runs up to the next "=", so the bare "&" belongs to it, and a value runs up to the next
  // "&". The entries of the call before are gone.
  Uri::ParseQuery(u"É&B=C%26=", map, Uri::QueryNames::LowerCase);
  EXPECT_EQ(map, (Map{{u"é&b", u"C&="}}));
  // The pairs read before the bad escape stay in the map, and those after it are not reached.
  EXPECT_ERROR(0x260006, Uri::ParseQuery(u"a=1&b=%zz&c=3", map));
  EXPECT_EQ(map, (Map{{u"a", u"1"}}));
}

}  // namespace
}  // namespace Common
