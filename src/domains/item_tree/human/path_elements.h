#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Gtob::Human {

/// Cuts a typed path at slashes and backslashes, and drops the empty pieces. A leading slash, and
/// each "///", stand for a root directory, the element "/". Nothing quotes or escapes.
///
///     vm1///etc/fstab  ->  vm1, /, etc, fstab
std::vector<std::u16string> SplitPath(std::u16string_view path);

/// Ticks off the elements of a typed path, one after the other, on one way down the tree.
class PathElementsMatcher {
public:
  explicit PathElementsMatcher(std::u16string_view path) : Path(path), Elements(SplitPath(path)) {}

  /// Whether the name is the next element, which is then consumed. At the start, a name that is
  /// the whole path consumes them all.
  bool Match(std::u16string_view name, bool caseSensitive);

  bool IsComplete() const { return Position == Elements.size(); }

private:
  std::u16string Path;
  std::vector<std::u16string> Elements;
  std::size_t Position = 0;
};

}  // namespace Gtob::Human
