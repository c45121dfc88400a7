/*
 * Keeps bytes in a file reached through its descriptor alone. Writing and reading share that
 * descriptor's one offset, so Rewind has to come between the last Write and the first Read. The
 * object owns the descriptor and closes it when destroyed; errors name the folder, as the file has
 * no name to tell.
 */
#include "files/file/unix/unnamed_file.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file/file_error.h"
#include "files/file/unix/file_size_signal.h"

namespace FileSystem {
namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

std::string AbsoluteFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value == '/' ? value : "";
}

/// An unnamed file where the system makes one; else one made under a name of its own, which is
/// removed at once.
int MakeUnnamed(const std::string& folder) {
  const int made = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, OwnerOnly);
  // These three errors can mean that O_TMPFILE is not supported here, so a named file is tried;
  // any other is left in errno for the constructor.
  if (made >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return made;
  // mkostemp writes the chosen name over the six X's, and unlink then needs that name.
  std::string name = folder + "/.halvcmd-XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0)
    unlink(name.c_str());
  return named;
}

}  // namespace

std::string GetUserRuntimeFolder() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    if (std::string folder = AbsoluteFromEnvironment(variable); !folder.empty())
      return folder;
  }
  return "/tmp";
}

UnnamedFile::UnnamedFile(const std::string& folder)
  : Folder(folder), Descriptor(MakeUnnamed(folder)) {
  if (Descriptor < 0)
    throw MakePosixError(Code::CreateFailed, {Folder});
  // What does not fit is kept nowhere, and said so.
  IgnoreFileSizeSignal();
}

// The source is left with -1, so its destructor does not close the descriptor that has moved here.
UnnamedFile::UnnamedFile(UnnamedFile&& other) noexcept
  : Folder(std::move(other.Folder)), Descriptor(std::exchange(other.Descriptor, -1)) {}

UnnamedFile::~UnnamedFile() {
  if (Descriptor >= 0)
    close(Descriptor);
}

void UnnamedFile::Write(std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(Descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      throw MakePosixError(errno == ENOSPC ? Code::DiskFull : Code::WriteFailed, {Folder});
    // A write may take only part: after 4096 of 10000 bytes, the loop goes on with the other 5904.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void UnnamedFile::Rewind() {
  if (lseek(Descriptor, 0, SEEK_SET) < 0)
    throw MakePosixError(Code::SeekFailed, {Folder});
}

std::size_t UnnamedFile::Read(std::span<std::byte> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t count = read(Descriptor, into.data() + done, into.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      throw MakePosixError(Code::ReadFailed, {Folder});
    // Zero is the end of the file, while a short count only leads to another read.
    if (count == 0)
      break;
    done += static_cast<std::size_t>(count);
  }
  return done;
}

}  // namespace FileSystem
