#include "framework/utils/backup_paths.h"

#include <algorithm>

#include "base/common/icu_text.h"

namespace CommandLine::Utils {
namespace {

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAnySeparator(char16_t c) {
  return c == u'/' || c == u'\\';
}

bool IsShare(std::u16string_view path) {
  return path.size() >= 2 && IsAnySeparator(path[0]) && IsAnySeparator(path[1]);
}

bool FoldsCase(std::u16string_view path) {
  return IsShare(path) || (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':');
}

/// The path with each run of separators written as one "/", none at the end but for the root, and
/// folded where the file system folds. A share keeps the two separators that begin it.
std::u16string Canonical(std::u16string_view path, bool folds) {
  const auto separates = [folds](char16_t c) { return c == u'/' || (folds && c == u'\\'); };
  std::u16string canonical;
  canonical.reserve(path.size() + 1);
  if (folds && IsShare(path))
    canonical = u"//";
  for (const char16_t c : path) {
    if (!separates(c))
      canonical.push_back(c);
    else if (canonical.empty() || canonical.back() != u'/')
      canonical.push_back(u'/');
  }
  if (canonical.size() > 1 && canonical.back() == u'/')
    canonical.pop_back();
  if (!folds)
    return canonical;
  return Common::FromIcu(Common::ToIcu(canonical).foldCase());
}

}  // namespace

bool IsSameBackupPath(std::u16string_view asked, std::u16string_view answered) {
  const bool folds = FoldsCase(asked);
  return Canonical(asked, folds) == Canonical(answered, folds);
}

std::u16string ReadPathNames(std::u16string_view path, std::u16string_view separators) {
  std::u16string read;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find_first_of(separators, start), path.size());
    const std::u16string_view name = path.substr(start, end - start);
    if (name == u"..")
      read.resize(read.rfind(u'/') == read.npos ? 0 : read.rfind(u'/'));
    else if (!name.empty() && name != u".")
      read.append(read.empty() ? u"" : u"/").append(name);
    start = end + 1;
  }
  return read;
}

}  // namespace CommandLine::Utils
