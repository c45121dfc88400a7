#pragma once

#include <cstddef>
#include <span>
#include <string>

// A file that the process writes and reads back, and that no folder ever shows: space beyond the
// heap for what waits to be used later in the same run.

namespace FileSystem {

/// The user's runtime folder (XDG_RUNTIME_DIR), or where there is none the folder of temporary
/// files (TMPDIR, else /tmp). A path that is not absolute counts as none.
std::string GetUserRuntimeFolder();

/// A file in a folder that has no name there: made without one where the file system can, or else
/// removed from the folder as soon as it is made, before anything is written. So nothing of it is
/// left behind however the process ends, at exit or by any signal, SIGKILL too; its space is given
/// back when it is closed. Only its owner may read it. Not safe on several threads.
class UnnamedFile {
public:
  /// Throws Code::CreateFailed, or what errno tells more exactly (NotFound, AccessDenied), naming
  /// the folder.
  explicit UnnamedFile(const std::string& folder = GetUserRuntimeFolder());
  UnnamedFile(UnnamedFile&& other) noexcept;
  UnnamedFile& operator=(UnnamedFile&&) = delete;
  ~UnnamedFile();

  /// Appends. Throws Code::WriteFailed, or Code::DiskFull.
  void Write(std::span<const std::byte> bytes);
  /// The next reading starts from the beginning.
  void Rewind();
  /// Reads on from where the last one ended: fewer bytes only at the end. Throws Code::ReadFailed.
  std::size_t Read(std::span<std::byte> into);

  /// For reading it by the system's own calls, which must leave the file open.
  int GetDescriptor() const { return Descriptor; }

private:
  std::string Folder;
  int Descriptor = -1;
};

}  // namespace FileSystem
