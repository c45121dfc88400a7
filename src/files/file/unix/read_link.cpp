#include "files/file/unix/read_link.h"

#include <climits>

#include <unistd.h>

std::optional<std::string> FileSystem::ReadLink(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  if (length <= 0)
    return std::nullopt;
  return std::string(target, length);
}
