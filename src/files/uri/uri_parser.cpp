/*
 * Reads a URI from left to right over its bytes, with Position telling how far it has come. The
 * scanning methods return the text with its escapes intact and move Position past it, while
 * FindWordEnd and FindIpv4AddressEnd look ahead and move nothing. Delimiters are thus found before
 * escapes are decoded, so that a "%3F" in a path does not begin a query. What does not fit the
 * grammar throws UriCode::Invalid.
 */
#include "files/uri/uri_parser.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "files/uri/character_sets.h"
#include "files/uri/escapes.h"
#include "files/uri/uri.h"
#include "files/uri/uri_errors.h"
#include "messages/uri.h"

namespace Common {
namespace {

using namespace UriSyntax;

// What each component admits beyond the characters of a host name.
constexpr std::string_view HostExtras{};
constexpr std::string_view UserInfoExtras = ":";
constexpr std::string_view PathExtras = ":@/\\";
// The path does not admit "?", and no component admits "#", so a path ends at the first "?" and a
// query at the first "#".
constexpr std::string_view QueryExtras = ":@/\\?";

constexpr std::size_t EscapeSize = 3;

std::u16string Decode(std::string_view text) {
  return Utf8ToUriText(DecodeSymbols(text));
}

std::u16string DecodeInLowerCase(std::string_view text) {
  return Decode(ToAsciiLowerText(text));
}

std::u16string Describe(unsigned char c) {
  if (c == '\0')
    return u"EOF";
  return c >= ' ' && c <= '~' ? std::u16string{u'\'', c, u'\''} : ToHexText(c);
}

Error InvalidUri(std::u16string detail, ErrorLocation where = ErrorLocation::Here()) {
  return Error(UriCode::Invalid, Msg::UriInvalid, where).SetProperty("string", std::move(detail));
}

}  // namespace

URIParser::Written URIParser::ParseWritten(std::string_view text) {
  URIParser parser(text);
  Written written;
  parser.ParseComponents(written);
  // A scan stops quietly at a character it does not admit, which then shows up here: in
  // "file:/a#b#c" the second "#" is left over.
  if (parser.Position < text.size()) {
    throw Error(UriCode::Invalid, Msg::UriIncorrectSymbol)
        .SetProperty("string", Widen(text.substr(parser.Position, 1)));
  }
  written.Parts = std::move(parser.Parts);
  return written;
}

void URIParser::ParseComponents(Written& written) {
  const std::string_view scheme = ScanScheme();
  Expect(':');
  written.Path = ScanHierarchicalPart();
  written.Query = Skip('?') ? ScanWord(QueryExtras) : "";
  written.Fragment = Skip('#') ? ScanWord(QueryExtras) : "";

  Parts.Scheme = DecodeInLowerCase(scheme);
  Parts.Path = Decode(written.Path);
  Parts.Query = Decode(written.Query);
  Parts.Fragment = Decode(written.Fragment);
}

std::string_view URIParser::ScanScheme() {
  if (!IsAlpha(At(0)))
    FailAt(0);
  std::size_t end = 1;
  while (IsAlpha(At(end)) || IsAsciiDigit(At(end)) || IsOneOf(At(end), "+-._"))
    ++end;
  if (end == 1)
    FailAt(end);
  return TakeUpTo(end);
}

/// Stores the authority, if there is one, and returns the path.
std::string_view URIParser::ScanHierarchicalPart() {
  // Slashes of either kind count, so "file:\\host\share" has the host "host", while "file:C:\x"
  // has no authority and is a path as a whole.
  if (!Uri::IsSlash(At(Position)) || !Uri::IsSlash(At(Position + 1)))
    return ScanWord(PathExtras);

  Position += 2;
  ParseUserInfo();
  Parts.Host = DecodeInLowerCase(ScanHost());
  if (Skip(':'))
    ParsePort();
  return Uri::IsSlash(At(Position)) ? ScanWord(PathExtras) : "";
}

void URIParser::ParseUserInfo() {
  const std::size_t end = FindWordEnd(Position, UserInfoExtras);
  // Position has not moved yet, so "host:445/share", whose word ends at "/", is then read from its
  // start as a host and a port.
  if (At(end) != '@')
    return;
  const std::string_view userAndPassword = TakeUpTo(end);
  // The password is dropped. The cut comes before decoding, so that a "%3a" stays in the user's
  // name.
  Parts.UserInfo = Decode(userAndPassword.substr(0, userAndPassword.find(':')));
  Expect('@');
}

bool IsIpLiteral(std::string_view inner) {
  if (inner.size() > 1 && (inner[0] == 'v' || inner[0] == 'V')) {
    const std::size_t dot = inner.find('.');
    const auto isHex = [](char c) { return IsAsciiHexDigit(static_cast<unsigned char>(c)); };
    const auto isTail = [](char c) {
      const auto unit = static_cast<unsigned char>(c);
      // The shared classes are wider than a literal allows: they admit a blank, "|" and whatever
      // is not ASCII, which are taken out here.
      return unit < 0x80 && (IsUnreserved(unit) || IsSubDelimiter(unit) || unit == ':') &&
             unit != ' ' && unit != '|';
    };
    // "v1.a:b" has its dot at 2, with one digit before it and a tail after it; "v.a" has its dot
    // at 1, so no digit, and fails.
    return dot != std::string_view::npos && dot > 1 && dot + 1 < inner.size() &&
           std::all_of(inner.begin() + 1, inner.begin() + dot, isHex) &&
           std::all_of(inner.begin() + dot + 1, inner.end(), isTail);
  }
  constexpr std::size_t LongestAddress = 45;  // "ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255"
  // The list of characters also keeps out a NUL, at which c_str() would end the text for
  // inet_pton.
  if (inner.empty() || inner.size() > LongestAddress ||
      inner.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
    return false;
  in6_addr address{};
  return inet_pton(AF_INET6, std::string(inner).c_str(), &address) == 1;
}

std::string_view URIParser::ScanHost() {
  if (const auto end = FindIpv4AddressEnd())
    return TakeUpTo(*end);
  if (!Skip('['))
    return ScanWord(HostExtras);
  // The literal is taken whole, or else refused where it first holds what no address holds.
  const std::size_t open = Position - 1;
  const std::size_t close = Text.find(']', Position);
  if (close != std::string_view::npos && IsIpLiteral(Text.substr(Position, close - Position))) {
    // The brackets stay in the host, and by them UnparseAuthority knows a literal that it must not
    // escape.
    Position = close + 1;
    return Text.substr(open, Position - open);
  }
  // Position is still just after the "[", so "[]" passes with nothing in it, and anything else
  // fails on the character after the bracket.
  Expect(']');
  return "[]";
}

void URIParser::ParsePort() {
  const std::string_view digits =
      TakeUpTo(std::min(Text.find_first_not_of("0123456789", Position), Text.size()));
  // A ':' with no digits after it gives no port, as if it were not written (RFC 3986, 6.2.3).
  if (digits.empty())
    return;
  Parts.Port = 0;
  const std::errc failure = std::from_chars(digits.begin(), digits.end(), Parts.Port).ec;
  // NoPort is refused as a number, since once stored it would mean that no port was given.
  if (failure == std::errc::result_out_of_range || Parts.Port == UriParts::NoPort)
    throw InvalidUri(u"port out of range: " + Widen(digits));
}

std::optional<std::size_t> URIParser::FindIpv4AddressEnd() const {
  constexpr int OctetCount = 4;
  constexpr std::size_t MaxOctetSize = 3;
  std::size_t end = Position;
  for (int octet = 0; octet < OctetCount; ++octet) {
    if (octet > 0 && At(end++) != '.')
      return std::nullopt;
    const std::size_t start = end;
    // A group has one to three digits: in "1234.1.1.1" the "4" stands where a dot must be, and
    // ScanHost reads the host as a word instead.
    while (end - start < MaxOctetSize && IsAsciiDigit(At(end)))
      ++end;
    if (end == start)
      return std::nullopt;
  }
  return end;
}

std::string_view URIParser::ScanWord(std::string_view others) {
  const std::size_t end = FindWordEnd(Position, others);
  // FindWordEnd passes complete escapes, so a "%" at the end is a broken one. The error names the
  // character at fault, which is "g" both in "%4g" and in "%g0".
  if (At(end) == '%')
    FailAt(IsAsciiHexDigit(At(end + 1)) ? end + 2 : end + 1);
  return TakeUpTo(end);
}

std::size_t URIParser::FindWordEnd(std::size_t start, std::string_view others) const {
  for (std::size_t end = start;;) {
    // A NUL is in none of the classes and ends the word. Bytes from 0x80 up count as letters, so
    // UTF-8 passes here and is first checked when the word is decoded.
    const unsigned char c = At(end);
    if (IsUnreserved(c) || IsSubDelimiter(c) || IsOneOf(c, others))
      ++end;
    else if (c == '%' && IsAsciiHexDigit(At(end + 1)) && IsAsciiHexDigit(At(end + 2)))
      end += EscapeSize;
    else
      return end;
  }
}

std::string_view URIParser::TakeUpTo(std::size_t end) {
  const std::size_t start = std::exchange(Position, end);
  return Text.substr(start, end - start);
}

bool URIParser::Skip(char expected) {
  if (At(Position) != static_cast<unsigned char>(expected))
    return false;
  ++Position;
  return true;
}

void URIParser::Expect(char expected) {
  if (!Skip(expected))
    throw InvalidUri(u"expecting " + Describe(expected) + u", found " + Describe(At(Position)));
}

void URIParser::FailAt(std::size_t index) const {
  throw InvalidUri(u"unexpected char: " + Describe(At(index)));
}

}  // namespace Common
