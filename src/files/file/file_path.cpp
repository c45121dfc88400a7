/*
 * Finds the running program through the link that Linux keeps in /proc, and splits paths at "/".
 */
#include "files/file/file_path.h"

#include "files/file/native_name.h"
#include "files/file/unix/read_link.h"

namespace Common {

std::u16string GetExecutablePath() {
  return FromNativeName(FileSystem::ReadLink("/proc/self/exe").value_or(""));
}

std::u16string GetFileNamePart(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'/');
  // A path that ends in "/" gives an empty text.
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace Common
