#include "platform/host/files/local_file_opener.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

#include "core/common/credentials.h"
#include "core/common/format.h"
#include "core/file/file_error.h"
#include "core/file/file_system.h"
#include "core/file/native_name.h"
#include "core/file/whole_file.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "messages/command_utils.h"
#include "messages/host.h"
#include "platform/host/error_codes.h"

namespace Host {
namespace {

bool IsSchemeCharacter(char16_t symbol) {
  return CommandLine::Utils::IsIdentifier({&symbol, 1}) || symbol == u'+' || symbol == u'-' ||
         symbol == u'.';
}

/// The error names only the scheme, as the rest may hold a password.
void RequireLocalPath(std::u16string_view location) {
  const std::u16string_view scheme(location.begin(),
                                   std::ranges::find_if_not(location, IsSchemeCharacter));
  if (!scheme.empty() && location.substr(scheme.size()).starts_with(u":/"))
    throw Common::Error(Code::NotLocalFile, Format(Msg::OnlyLocalFiles, scheme));
}

/// As many as the kernel follows.
constexpr int MaxLinks = 40;
/// A new file holds what only its owner may read, such as obscured passwords.
constexpr access_rights OwnerOnly{0600};

/// Where the links at `path` lead, one after the other; `path` itself when it is no link.
std::string FollowLinks(std::string path) {
  for (int link = 0; link < MaxLinks; ++link) {
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
      return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t size = readlink(path.c_str(), target.data(), target.size());
    if (size < 0)
      throw FileSystem::MakePosixError(FileSystem::Code::OpenFailed, {path});
    target.resize(static_cast<std::size_t>(size));
    if (!target.starts_with('/'))
      target.insert(0, path.substr(0, path.rfind('/') + 1));
    path = std::move(target);
  }
  errno = ELOOP;
  throw FileSystem::MakePosixError(FileSystem::Code::OpenFailed, {path});
}

/// A pipe or a terminal keeps nothing that could be flushed to a medium.
void WriteInPlace(o_file& file, std::string_view content) {
  file.WriteChecked(content);
  file.ThrowIfFailed();
}

template <typename Opener>
auto OpenLocalFile(std::u16string_view path, Opener open) {
  RequireLocalPath(path);
  const auto folder = FileSystem::OpenCurrentDirectory();
  auto file = open(*folder);
  if (!file) {
    throw Common::Error(Code::FileNotOpened, Format(Msg::CannotOpenFile, path))
        .SetNested(folder->TakeError());
  }
  return file;
}

}  // namespace

std::unique_ptr<i_file> LocalFileOpener::OpenForReading(std::u16string_view location,
                                                        const Common::Credentials&) {
  return OpenLocalFile(
      location, [&](rio_dir& folder) { return folder.OpenFile(location, file_locking::Ranges); });
}

std::unique_ptr<o_file> LocalFileOpener::OpenForWriting(std::u16string_view location,
                                                        const Common::Credentials&) {
  return OpenLocalFile(
      location, [&](o_dir& folder) { return folder.Create(location, file_locking::Ranges); });
}

void LocalFileOpener::ReplaceFile(std::u16string_view location,
                                  const Common::Credentials& credentials,
                                  std::string_view content) try {
  RequireLocalPath(location);
  const std::optional<std::string> native = ::ToNativeName(location);
  if (!native || native->empty())
    throw FileSystem::MakeError(FileSystem::Code::NotSupported);
  // A terminal or a pipe is written where the location leads, as it could not be replaced.
  struct stat entry {};
  const bool exists = stat(native->c_str(), &entry) == 0;
  if (exists && !S_ISREG(entry.st_mode))
    return WriteInPlace(*OpenForWriting(location, credentials), content);

  const std::string path = FollowLinks(*native);

  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  FileSystem::ReplaceFile(*FileSystem::OpenDirectory(::FromNativeName(folder)),
                          ::FromNativeName(name), content,
                          {.Rights = exists ? std::nullopt : std::optional(OwnerOnly)});
} catch (const Common::Error& cause) {
  if (cause.GetCode() == Code::NotLocalFile)
    throw;
  throw Common::Error(Code::FileNotWritten, Format(Msg::CannotWriteFile, location))
      .SetNested(cause);
}

}  // namespace Host
