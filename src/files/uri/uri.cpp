/*
 * Brings a text into URI form, has URIParser split it, and writes the parts back as text.
 * Normalize tells by the start of the text whether it is a network location to escape, a URI to
 * take as it is, or a file path to escape and put after "file:". The parts are held decoded, so
 * UnparseUri escapes them again, with a set of kept characters that depends on the part. The
 * setters check nothing; ToString does it for them by parsing its own result.
 */
#include "files/uri/uri.h"

#include <algorithm>

#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "files/uri/character_sets.h"
#include "files/uri/escapes.h"
#include "files/uri/uri_errors.h"
#include "files/uri/uri_parser.h"
#include "messages/uri.h"

namespace Common {
namespace {

// A colon is escaped where the path starts with a single "/", so "/a:b" becomes "/a%3ab"; in other
// paths it stays, so the drive of "C:\x" keeps its colon.
constexpr unsigned KeptInAbsolutePath = Uri::KeepSlashes;
constexpr unsigned KeptInOtherPath = Uri::KeepSlashes | Uri::KeepColon;
constexpr unsigned KeptInQuery = KeptInOtherPath | Uri::KeepQuestionMark;
constexpr unsigned KeptInAuthority = Uri::KeepAmpersand | Uri::KeepEquals | Uri::KeepPlus;
constexpr unsigned KeptInNetworkLocation = KeptInQuery | Uri::KeepAt | Uri::KeepPercent;

std::u16string EncodePath(std::u16string_view path) {
  const bool absolute = path.starts_with(u'/') && !path.starts_with(u"//");
  return Uri::EncodeSymbols(path, absolute ? KeptInAbsolutePath : KeptInOtherPath);
}

/// Users type these with the raw names of their files, so they are escaped on the way in.
bool IsNetworkLocation(std::u16string_view text) {
  const std::u16string start = ToAsciiLowerText(text.substr(0, 4));
  return start == u"ftp:" || start == u"smb:" || start == u"nfs:";
}

/// One letter before the colon is a drive.
bool HasScheme(std::u16string_view text) {
  const auto continuesScheme = [](char16_t c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || UriSyntax::IsOneOf(c, "+-.");
  };
  const std::size_t colon = text.find(u':');
  // An empty text has no colon, so front() is not reached for it.
  return colon != text.npos && colon >= 2 && IsAsciiLetter(text.front()) &&
         std::ranges::all_of(text.substr(0, colon), continuesScheme);
}

/// The host of an authority, if it is an IP literal ("[fe80::1]"), which stays as it is written.
bool IsIpLiteralHost(std::u16string_view host) {
  return host.size() > 2 && host.front() == u'[' && host.back() == u']' &&
         std::ranges::all_of(host, [](char16_t c) { return c < 0x80; }) &&
         IsIpLiteral(Narrow(host.substr(1, host.size() - 2)));
}

/// A network location typed by a user: escaped but for the IP literal of its host, if it has one
/// ("smb://al@[fe80::1]:445/share").
std::u16string EncodeNetworkLocation(std::u16string_view text) {
  constexpr std::size_t AuthorityStart = 6;  // after "smb://"
  const std::size_t authorityEnd =
      std::min(text.find_first_of(u"/\?#", AuthorityStart), text.size());
  if (text.size() > AuthorityStart && Uri::IsSlash(text[4]) && Uri::IsSlash(text[5])) {
    const std::u16string_view authority =
        text.substr(AuthorityStart, authorityEnd - AuthorityStart);
    const std::size_t at = authority.rfind(u'@');
    const std::size_t hostStart = AuthorityStart + (at == authority.npos ? 0 : at + 1);
    const std::size_t close = text.find(u']', hostStart);
    if (close < authorityEnd && IsIpLiteralHost(text.substr(hostStart, close + 1 - hostStart))) {
      return Uri::EncodeSymbols(text.substr(0, hostStart), KeptInNetworkLocation) +
             std::u16string(text.substr(hostStart, close + 1 - hostStart)) +
             Uri::EncodeSymbols(text.substr(close + 1), KeptInNetworkLocation);
    }
  }
  return Uri::EncodeSymbols(text, KeptInNetworkLocation);
}

std::u16string Normalize(std::u16string_view text) {
  // Asked first, since "smb:" has the form of a scheme too and would go on unescaped.
  if (IsNetworkLocation(text))
    return EncodeNetworkLocation(text);
  return HasScheme(text) ? std::u16string(text) : u"file:" + EncodePath(text);
}

struct ParsedUri {
  UriParts Parts;
  std::u16string WrittenPath;
};

ParsedUri ParseUri(std::u16string_view text) {
  if (text.empty())
    throw Error(UriCode::Empty, Msg::UriEmpty);
  const std::string normal = Utf16ToUtf8(Normalize(text));
  URIParser::Written written = URIParser::ParseWritten(normal);
  return {std::move(written.Parts), Utf8ToUriText(written.Path)};
}

std::u16string UnparseAuthority(const UriParts& parts) {
  std::u16string text;
  // The parser drops a password, so none is written. "@" and ":" in the user are escaped, as a
  // plain one would move the borders of the authority.
  if (!parts.UserInfo.empty())
    text = Uri::EncodeSymbols(parts.UserInfo, KeptInAuthority) + u'@';
  text +=
      IsIpLiteralHost(parts.Host) ? parts.Host : Uri::EncodeSymbols(parts.Host, KeptInAuthority);
  if (parts.Port != UriParts::NoPort)
    text += u':' + ToDecimalText(parts.Port);
  return text;
}

std::u16string UnparseUri(const UriParts& parts) {
  const std::u16string& path = parts.Path;
  std::u16string text = parts.Scheme + u':';
  if (!parts.Host.empty()) {
    text += u"//" + UnparseAuthority(parts);
    // Without the "/", the path "a" after the host "h" would read back as the host "ha".
    if (!path.empty() && !Uri::IsSlash(path[0]))
      text += u'/';
  } else if (path.size() >= 2 && Uri::IsSlash(path[0]) && Uri::IsSlash(path[1])) {
    // Its first segment would read back as a host.
    throw Error(UriCode::BadComponent, Msg::UriBadComponent).SetProperty("string", path);
  }
  text += EncodePath(path);
  if (!parts.Query.empty())
    text += u'?' + Uri::EncodeSymbols(parts.Query, KeptInQuery);
  if (!parts.Fragment.empty())
    text += u'#' + Uri::EncodeSymbols(parts.Fragment, KeptInQuery);
  return text;
}

}  // namespace

Uri::Uri(std::u16string_view text) {
  ParsedUri parsed = ParseUri(text);
  Parts = std::move(parsed.Parts);
  WrittenPath = std::move(parsed.WrittenPath);
}

std::u16string Uri::ToString() const {
  std::u16string text = UnparseUri(Parts);
  // Parsed for its throw alone: a query set with a U+0000 is written with "%00" and fails here.
  // Parts that are still as the parser gave them are not read again.
  if (Modified)
    ParseUri(text);
  return text;
}

void Uri::SetPath(std::u16string path) {
  // Must come before the move, after which the content of path is no longer known.
  WrittenPath = EncodePath(path);
  Parts.Path = std::move(path);
  Modified = true;
}

void Uri::SetQuery(std::u16string query) {
  Parts.Query = std::move(query);
  Modified = true;
}

}  // namespace Common
