#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/uri/uri.h"

namespace Common {

/// Names a backup inside an archive: "arl:/" component ("/" component)* ["?" query] ["#" ignored].
struct ArchiveLocator {
  static constexpr std::u16string_view Prefix = u"arl:/";
  static constexpr std::size_t MaxComponents = 5;

  std::size_t ComponentCount() const { return Components.size(); }
  /// Empty when there are fewer than four.
  std::u16string GetFourthComponent() const;

  /// As written, not decoded. The fifth holds all the rest, slashes included.
  std::vector<std::u16string> Components;
  /// Decoded twice: the query as a whole, then each value.
  Uri::QueryMap Query;
};

/// Never fails. A text that is no locator gives an empty one; a query that cannot be decoded is
/// traced, and kept as far as it was read.
ArchiveLocator ParseArchiveLocator(std::u16string_view text);

}  // namespace Common
