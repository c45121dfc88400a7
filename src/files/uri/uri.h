#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "files/uri/uri_parts.h"

namespace Common {

/// A location, split into its components and put together again. Failures are thrown with the
/// codes of uri_errors.h.
///
/// The text need not be a URI: file paths, drive paths and network shares become "file" URIs, in
/// which no character is special. uri_parser.h has the grammar.
class Uri {
public:
  explicit Uri(std::u16string_view text);

  /// The normal form, which need not be the text that was given. Fails if the components cannot be
  /// written so that they parse again.
  std::u16string ToString() const;

  const UriParts& GetParts() const { return Parts; }
  const std::u16string& GetScheme() const { return Parts.Scheme; }
  const std::u16string& GetUserInfo() const { return Parts.UserInfo; }
  const std::u16string& GetHost() const { return Parts.Host; }
  std::uint32_t GetPort() const { return Parts.Port; }
  const std::u16string& GetPath() const { return Parts.Path; }
  const std::u16string& GetQuery() const { return Parts.Query; }
  const std::u16string& GetFragment() const { return Parts.Fragment; }
  /// The path as it is written in the normal form, its escapes kept: only this tells an escaped
  /// separator ("%2F") from a separator. A file path has no escapes of its own, so that every "%"
  /// of it is written "%25" here.
  const std::u16string& GetWrittenPath() const { return WrittenPath; }

  /// Both take decoded text.
  void SetPath(std::u16string path);
  void SetQuery(std::u16string query);

  /// The reserved characters that EncodeSymbols may leave as they are.
  enum KeptSet : unsigned {
    KeepNothing = 0,
    KeepSlashes = 1,  ///< "/" and "\"
    KeepQuestionMark = 2,
    KeepColon = 4,
    KeepAmpersand = 8,
    KeepEquals = 16,
    KeepPlus = 32,
    KeepAt = 64,
    KeepPercent = 128,
    KeepSemicolon = 256,
  };

  /// Escapes the UTF-8 bytes of `text` as "%xx", in lower case. `kept` is a sum of KeptSet.
  static std::u16string EncodeSymbols(std::u16string_view text, unsigned kept);

  /// Resolves the escapes. A "%" among the last two characters stays as it is.
  static std::u16string DecodeText(std::u16string_view text);

  static constexpr bool IsSlash(char16_t c) { return c == u'/' || c == u'\\'; }

  using QueryMap = std::map<std::u16string, std::u16string, std::less<>>;
  enum class QueryNames { AsWritten, LowerCase };

  /// "name=value" pairs joined by "&". Values are escaped, names are not.
  static std::u16string FormatQuery(const QueryMap& map);

  /// Replaces the content of `map`. The first value of a name counts, and an empty name is skipped.
  /// When a value cannot be decoded, the map keeps the entries before it.
  static void ParseQuery(std::u16string_view query, QueryMap& map,
                         QueryNames names = QueryNames::AsWritten);

private:
  UriParts Parts;
  std::u16string WrittenPath;
  bool Modified = false;
};

}  // namespace Common
