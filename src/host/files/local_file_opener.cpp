#include "host/files/local_file_opener.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "base/common/credentials.h"
#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "base/workers/interruption.h"
#include "files/file/file_error.h"
#include "files/file/file_system.h"
#include "files/file/io_request.h"
#include "files/file/native_name.h"
#include "files/file/whole_file.h"
#include "framework/utils/string_utils.h"
#include "host/error_codes.h"
#include "messages/command_utils.h"
#include "messages/host.h"

namespace Host {
namespace {

using CommandLine::FileLocation;

bool IsSchemeCharacter(char16_t symbol) {
  return CommandLine::Utils::IsIdentifier({&symbol, 1}) || symbol == u'+' || symbol == u'-' ||
         symbol == u'.';
}

std::u16string_view SchemeOf(std::u16string_view text) {
  return {text.begin(), std::ranges::find_if_not(text, IsSchemeCharacter)};
}

/// The error names only the scheme, as the rest may hold a password, and that as the location
/// shows it, which keeps nothing of a scheme back.
void RequireLocalPath(FileLocation location) {
  const std::u16string_view scheme = SchemeOf(location.Path);
  if (!scheme.empty() && location.Path.substr(scheme.size()).starts_with(u":/"))
    throw Common::Error(Code::NotLocalFile, Format(Msg::OnlyLocalFiles, SchemeOf(location.Shown)));
}

/// The chain of `cause`, each file that it names quoted as the line shows the location: as the
/// file system tells it where the line shows the location as typed, which is the rule.
Common::Error QuotedAs(const Common::Error& cause, FileLocation location) {
  return FileSystem::QuotePathsAs(cause, location.Path, location.Shown);
}

/// As many as the kernel follows.
constexpr int MaxLinks = 40;
/// A new file holds what only its owner may read, such as obscured passwords.
constexpr access_rights OwnerOnly{0600};

/// Where the links at `path` lead, one after the other; `path` itself when it is no link. `typed`
/// stays true as long as the path holds what the user typed, the folder at least: a link that
/// leads to an absolute target, or to a relative one from a name typed without a folder, leads
/// out of it.
std::string FollowLinks(std::string path, bool& typed) {
  for (int link = 0; link < MaxLinks; ++link) {
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
      return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t size = readlink(path.c_str(), target.data(), target.size());
    if (size < 0)
      throw FileSystem::MakePosixError(FileSystem::Code::OpenFailed, {path});
    target.resize(static_cast<std::size_t>(size));
    const std::size_t slash = path.rfind('/');
    typed = typed && !target.starts_with('/') && slash != std::string::npos;
    if (!target.starts_with('/'))
      target.insert(0, path.substr(0, slash + 1));
    path = std::move(target);
  }
  errno = ELOOP;
  throw FileSystem::MakePosixError(FileSystem::Code::OpenFailed, {path});
}

/// What is at a location before it is written.
struct Entry {
  bool Exists = false;
  bool IsRegular = false;
  bool IsFifo = false;
};

/// Refuses a link that leads to no file. A location with no form in the file system is not there.
Entry Inspect(FileLocation location) {
  const std::optional<std::string> native = ::ToNativeName(location.Path);
  struct stat entry {};
  if (!native || native->empty())
    return {};
  if (stat(native->c_str(), &entry) == 0)
    return {.Exists = true, .IsRegular = S_ISREG(entry.st_mode), .IsFifo = S_ISFIFO(entry.st_mode)};
  if (lstat(native->c_str(), &entry) == 0 && S_ISLNK(entry.st_mode))
    throw Common::Error(Code::LinkToNoFile, Format(Msg::LinkToNoFile, location.Shown));
  return {};
}

/// Removes the file at the location if it is still the one of the ID. What stops that is let be:
/// the failure that had it removed is the one to report.
void RemoveIfSameFile(std::u16string_view location, const FileSystem::GetFileIdRequest& id) {
  const std::optional<std::string> native = ::ToNativeName(location);
  struct stat entry {};
  if (native && lstat(native->c_str(), &entry) == 0 && entry.st_dev == id.Device &&
      entry.st_ino == id.Inode)
    unlink(native->c_str());
}

template <typename Opener>
auto OpenLocalFile(FileLocation location, Opener open) {
  const auto folder = FileSystem::OpenCurrentDirectory();
  auto file = open(*folder);
  if (!file) {
    throw Common::Error(Code::FileNotOpened, Format(Msg::CannotOpenFile, location.Shown))
        .SetNested(QuotedAs(folder->TakeError(), location));
  }
  return file;
}

/// A FIFO is opened for writing alone, which fails at once when nobody reads it: opened otherwise,
/// it would keep what it is given until its buffer is full, and then lose it or wait for ever.
std::unique_ptr<o_file> OpenPipe(FileLocation location) {
  const auto folder = FileSystem::OpenCurrentDirectory();
  auto pipe = folder->OpenFileForWrite(location.Path, file_locking::Ranges);
  if (pipe)
    return pipe;
  Common::Error cause = folder->TakeError();
  if (const Common::Error reason = cause.GetNested(); reason.GetNumberProperty("code") == ENXIO)
    throw Common::Error(Code::PipeWithoutReader, Format(Msg::PipeWithoutReader, location.Shown));
  throw Common::Error(Code::FileNotOpened, Format(Msg::CannotOpenFile, location.Shown))
      .SetNested(QuotedAs(cause, location));
}

/// Creates a file that is not there, for its owner alone, and never through a link that appears
/// meanwhile.
std::unique_ptr<o_file> OpenForWritingAt(FileLocation location, const Entry& entry) {
  if (entry.IsFifo)
    return OpenPipe(location);
  return OpenLocalFile(location, [&](rio_dir& folder) -> std::unique_ptr<o_file> {
    if (entry.Exists)
      return folder.Create(location.Path, file_locking::Ranges);
    return folder.CreateNew(location.Path, file_locking::Ranges, OwnerOnly);
  });
}

}  // namespace

std::unique_ptr<i_file> LocalFileOpener::OpenForReading(FileLocation location,
                                                        const Common::Credentials&) {
  RequireLocalPath(location);
  return OpenLocalFile(location, [&](rio_dir& folder) {
    return folder.OpenFile(location.Path, file_locking::Ranges);
  });
}

std::unique_ptr<i_file> LocalFileOpener::OpenWithoutWaiting(FileLocation location,
                                                            const Common::Credentials&) {
  RequireLocalPath(location);
  return OpenLocalFile(location, [&](rio_dir& folder) {
    return folder.OpenFileAtOnce(location.Path, file_locking::Ranges);
  });
}

void LocalFileOpener::RequireReachable(FileLocation location) const {
  RequireLocalPath(location);
}

void LocalFileOpener::OpenForWriting(FileLocation location, const Common::Credentials&,
                                     const std::function<void(std::unique_ptr<o_file>)>& begin) {
  RequireLocalPath(location);
  const Entry entry = Inspect(location);
  std::unique_ptr<o_file> file = OpenForWritingAt(location, entry);
  // The file that this call made, known by what it is: the name may lead elsewhere by the time
  // that it is to go.
  std::optional<FileSystem::GetFileIdRequest> created;
  if (!entry.Exists) {
    created.emplace();
    file->IOCTL(*created);
    // A file that cannot say which it is, such as a pipe, is not removed.
    if (file->Failed()) {
      created.reset();
      file->ClearError();
    }
  }
  try {
    begin(std::move(file));
  } catch (...) {
    if (created)
      RemoveIfSameFile(location.Path, *created);
    throw;
  }
}

void LocalFileOpener::ReplaceFile(FileLocation location, const Common::Credentials&,
                                  const FileSystem::ContentWriter& write) {
  RequireLocalPath(location);
  const Entry entry = Inspect(location);
  // What the writer throws of its own, with the file still sound, is no failure to write.
  bool writerFailed = false;
  const FileSystem::ContentWriter guarded = [&](o_file& file) {
    try {
      write(file);
    } catch (...) {
      writerFailed = !file.Failed();
      throw;
    }
  };
  // Whether the files that a failure names hold what the user typed.
  bool typed = true;
  try {
    const std::optional<std::string> native = ::ToNativeName(location.Path);
    if (!native || native->empty())
      throw FileSystem::MakeError(FileSystem::Code::NotSupported);
    // A terminal or a pipe is written where the location leads, as it could not be replaced; and
    // it keeps nothing that could be brought to a medium.
    if (entry.Exists && !entry.IsRegular) {
      const std::unique_ptr<o_file> file = OpenForWritingAt(location, entry);
      guarded(*file);
      file->ThrowIfFailed();
      Workers::Interruption::SetWorkDone(true);
      return;
    }

    const std::string path = FollowLinks(*native, typed);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    FileSystem::ReplaceFile(*FileSystem::OpenDirectory(::FromNativeName(folder)),
                            ::FromNativeName(name), guarded,
                            {.Rights = entry.Exists ? std::nullopt : std::optional(OwnerOnly)});
    // From the rename on, the file is the new one whole: a signal has nothing left to end.
    Workers::Interruption::SetWorkDone(true);
  } catch (const Common::Error& cause) {
    if (writerFailed || cause.GetCode() == Code::PipeWithoutReader)
      throw;
    throw Common::Error(Code::FileNotWritten, Format(Msg::CannotWriteFile, location.Shown))
        .SetNested(typed ? QuotedAs(cause, location) : cause);
  }
}

}  // namespace Host
