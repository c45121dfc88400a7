#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/file/dir.h"

namespace Common::Registry {

/// Reads and replaces one key file, kept apart from other processes by a lock on its first byte.
/// Both operations wait for the lock, and throw the errors of the file library.
class FileAccessor {
public:
  FileAccessor(std::shared_ptr<rio_dir> dir, std::u16string name)
    : Dir(std::move(dir)), Name(std::move(name)) {}

  /// Throws NotFound for a missing file.
  std::string Read() const;

  /// Replaces the content by what `change` makes of it; a missing file has none. The file keeps its
  /// permissions. If anything throws, or the process dies, the old content stays whole.
  void Update(const std::function<std::string(std::string_view content)>& change) const;

  /// The native path.
  std::string GetPath() const;

private:
  std::shared_ptr<rio_dir> Dir;
  std::u16string Name;
};

}  // namespace Common::Registry
