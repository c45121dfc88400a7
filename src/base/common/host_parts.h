#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

namespace Common {

/// A host as it is written, in its two parts. The name keeps its letter case.
template <typename Char>
struct HostParts {
  std::basic_string_view<Char> Name;
  std::optional<std::basic_string_view<Char>> Port;
};

/// Reads "name", "name:port", "[address]", "[address]:port" or a bare IPv6 address, which has
/// more than one colon and so no port. It checks neither part: "[::1" is a name, ":9" a port
/// without one.
template <typename Char>
HostParts<Char> SplitHost(std::basic_string_view<Char> host) {
  constexpr Char Colon = ':';
  if (host.starts_with(Char('['))) {
    constexpr Char closing[] = {']', Colon};
    if (host.ends_with(Char(']')))
      return {host.substr(1, host.size() - 2), std::nullopt};
    if (const auto end = host.find(std::basic_string_view<Char>(closing, 2)); end != host.npos)
      return {host.substr(1, end - 1), host.substr(end + 2)};
  }
  if (std::ranges::count(host, Colon) != 1)
    return {host, std::nullopt};
  const auto colon = host.find(Colon);
  return {host.substr(0, colon), host.substr(colon + 1)};
}

}  // namespace Common
