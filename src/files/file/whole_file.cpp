#include "files/file/whole_file.h"

#include <algorithm>
#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

#include "base/common/format.h"
#include "base/common/trace.h"
#include "base/workers/interruption.h"
#include "files/file/file_error.h"
#include "files/file/native_name.h"
#include "files/file/unix/removed_on_signal.h"

namespace FileSystem {
namespace {

constexpr std::size_t ReadBlockSize = 16384;
/// Content in memory is written in pieces of this size, each after a look for an interrupt.
constexpr std::size_t WriteBlockSize = 128 * 1024;

/// An interrupt (Ctrl-C, or a signal taken as it) ends the writing of a new file before its next
/// piece, and before it takes the old one's place: the old file stays, and the new one goes.
void EndIfInterrupted() {
  if (Workers::Interruption::GetSignal() != 0)
    throw MakeError(Code::Canceled);
}

struct Ownership {
  std::uint32_t Owner;
  std::uint32_t Group;
  access_rights Rights;
};

std::optional<Ownership> OwnershipOf(rio_dir& dir, std::u16string_view name) {
  const auto entry = dir.GetIterator(name);
  if (!entry || entry->GetType() != entry_type::Regular)
    return std::nullopt;
  return Ownership{entry->GetUnixOwner(), entry->GetUnixGroup(), {entry->GetUnixMode() & ALLPERMS}};
}

std::u16string UniqueTemporaryName(std::u16string_view name) {
  static constinit std::atomic<unsigned> counter = 0;
  const std::string suffix = "." + std::to_string(getpid()) + "-" + std::to_string(counter++);
  return std::u16string(name) + FromNativeName(suffix) + u".tmp";
}

void WriteSuccessor(rio_dir& dir, std::u16string_view name, const ContentWriter& write,
                    const std::optional<Ownership>& old, std::optional<access_rights> rights) {
  if (!rights && old)
    rights = old->Rights;

  // What an interrupted writer left could have wider permissions, or be a link; and what another
  // process puts there between the two steps is refused.
  dir.Remove(name);
  const auto file = dir.CreateNew(name, file_locking::Ranges, rights);
  dir.ThrowIfFailed();
  if (old) {
    dir.SetUnixOwner(name, old->Owner, old->Group);
    dir.ClearError();
  }
  // Creation was subject to the umask. Some file systems have no permissions to set.
  if (rights)
    dir.SetAccessRights(name, *rights);
  if (dir.GetError().GetCode() != Code::NotSupported)
    dir.ThrowIfFailed();

  write(*file);
  file->Flush();
  file->ThrowIfFailed();
}

/// Where the system finds the entry, for a directory that has a path.
std::string PathOf(const rio_dir& dir, std::u16string_view name) {
  const bool isAbsolute = name.starts_with(u'/');
  const std::u16string folder = isAbsolute ? std::u16string() : dir.GetDirectoryPath();
  if (!isAbsolute && folder.empty())
    return {};
  return ToNativeName(folder + std::u16string(name)).value_or(std::string());
}

}  // namespace

std::string ReadToEnd(i_file& file) {
  return *ReadUpTo(file, std::string().max_size());
}

std::optional<std::string> ReadUpTo(i_file& file, std::size_t limit) {
  std::string content;
  char block[ReadBlockSize];
  while (const std::size_t count = file.Read(block, sizeof block)) {
    if (count > limit - content.size())
      return std::nullopt;
    content.append(block, count);
  }
  file.ThrowIfFailed();
  return content;
}

ContentWriter WriterInPieces(std::string_view content, std::u16string_view name) {
  return [content, name = std::u16string(name)](o_file& file) {
    for (std::size_t written = 0; written < content.size();) {
      EndIfInterrupted();
      const std::size_t size = std::min(WriteBlockSize, content.size() - written);
      file.WriteChecked(content.substr(written, size));
      // The error stays with the file, so that whoever opened it tells it as the file's own.
      file.GetError().ThrowIfFailed();
      written += size;
      if (Common::IsTraced(Common::TraceLevel::Debug))
        Common::Trace(Common::TraceLevel::Debug, Common::Format(u"Wrote {0} of {1} bytes of '{2}'.",
                                                                written, content.size(), name));
    }
  };
}

void ReplaceFile(rio_dir& dir, std::u16string_view name, std::string_view content,
                 const ReplaceOptions& options) {
  ReplaceFile(dir, name, WriterInPieces(content, name), options);
}

void ReplaceFile(rio_dir& dir, std::u16string_view name, const ContentWriter& write,
                 const ReplaceOptions& options) {
  const std::u16string temporary =
      options.TemporaryName.empty() ? UniqueTemporaryName(name) : options.TemporaryName;
  // Whatever ends the process meanwhile, short of SIGKILL, takes the new file with it.
  const RemovedOnSignal removal(PathOf(dir, temporary));
  try {
    EndIfInterrupted();
    WriteSuccessor(dir, temporary, write, OwnershipOf(dir, name), options.Rights);
    // The last moment at which an interrupt keeps the old file; from the rename on, the file is
    // the new one.
    EndIfInterrupted();
    dir.Rename(temporary, name);
    dir.ThrowIfFailed();
  } catch (...) {
    dir.Remove(temporary);
    dir.ClearError();
    throw;
  }
}

}  // namespace FileSystem
