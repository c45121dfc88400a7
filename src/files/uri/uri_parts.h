#pragma once

#include <cstdint>
#include <string>

namespace Common {

/// The components of a URI, as decoded text. An absent one is empty.
struct UriParts {
  static constexpr std::uint32_t NoPort = 0xFFFFFFFF;

  std::u16string Scheme;    ///< In lower case, without ":".
  std::u16string UserInfo;  ///< The user name alone: a password is dropped.
  std::u16string Host;      ///< In lower case.
  std::uint32_t Port = NoPort;
  std::u16string Path;
  std::u16string Query;
  std::u16string Fragment;

  bool operator==(const UriParts&) const = default;
};

}  // namespace Common
