#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "files/uri/uri_parts.h"

namespace Common {

/// The scanner behind Common::Uri. Its grammar is that of RFC 3986, except that:
///  - a backslash serves wherever a slash does;
///  - a blank, "|" and all that is not ASCII need no escape;
///  - a scheme has at least two characters, and may hold "_";
///  - an IP literal ("[" and "]") holds an IPv6 address or an IPvFuture one (IsIpLiteral), or
///    nothing at all;
///  - a host that begins as an IPv4 address ends with it, and its octets have no upper limit.
/// Whether the text between the brackets of a host is an IPv6 address as RFC 3986 writes one
/// ("fe80::1", "::ffff:10.0.0.1") or an IPvFuture one ("v1.x").
bool IsIpLiteral(std::string_view inner);

class URIParser {
public:
  /// The components decoded, and the path, the query and the fragment also as they were written
  /// (views into the text): where an escape stands for a character that separates, such as "%2F",
  /// only the written path tells it from the character itself.
  struct Written {
    UriParts Parts;
    std::string_view Path;
    std::string_view Query;
    std::string_view Fragment;
  };

  /// `text` is UTF-8, and all of it must be the URI.
  static UriParts Parse(std::string_view text) { return ParseWritten(text).Parts; }
  static Written ParseWritten(std::string_view text);

private:
  explicit URIParser(std::string_view text) : Text(text) {}

  void ParseComponents(Written& written);
  std::string_view ScanScheme();
  std::string_view ScanHierarchicalPart();
  void ParseUserInfo();
  std::string_view ScanHost();
  void ParsePort();
  std::optional<std::size_t> FindIpv4AddressEnd() const;

  /// Takes unreserved characters, sub-delimiters, escapes and the characters of `others`. A
  /// malformed escape is an error.
  std::string_view ScanWord(std::string_view others);
  /// Where such a word would end if it began at `start`; a malformed escape ends it.
  std::size_t FindWordEnd(std::size_t start, std::string_view others) const;

  /// NUL beyond the end.
  unsigned char At(std::size_t index) const { return index < Text.size() ? Text[index] : '\0'; }
  std::string_view TakeUpTo(std::size_t end);
  bool Skip(char expected);
  void Expect(char expected);
  [[noreturn]] void FailAt(std::size_t index) const;

  std::string_view Text;
  std::size_t Position = 0;
  UriParts Parts;
};

}  // namespace Common
