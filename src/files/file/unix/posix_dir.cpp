// Opening and listing. Changes are in posix_dir_changes.cpp, requests in posix_dir_requests.cpp.
#include "files/file/unix/posix_dir.h"

#include <cstdlib>

#include <fcntl.h>

#include "base/common/module_path.h"
#include "files/file/native_name.h"
#include "files/file/unix/listing_iterator.h"
#include "files/file/unix/posix_file.h"
#include "files/file/unix/self_iterator.h"

using namespace FileSystem;

namespace {

constexpr std::uint32_t PosixDirFlags = 131;
constexpr access_rights DefaultFileRights{0644};

}  // namespace

std::unique_ptr<ri_file> posix_dir::OpenFile(entry_ref entry, file_locking locking) {
  return Open(entry, O_RDONLY, locking);
}

std::unique_ptr<ri_file> posix_dir::OpenFileAtOnce(entry_ref entry, file_locking locking) {
  return Open(entry, O_RDONLY, locking, 0, /*atOnce=*/true);
}

std::unique_ptr<ro_file> posix_dir::OpenFileForWrite(entry_ref entry, file_locking locking) {
  return Open(entry, O_WRONLY, locking);
}

std::unique_ptr<rio_file> posix_dir::OpenFileReadWrite(entry_ref entry, file_locking locking) {
  return Open(entry, O_RDWR, locking);
}

std::unique_ptr<rio_file> posix_dir::Create(std::u16string_view name, file_locking locking,
                                            std::optional<access_rights> rights) {
  return CreateWith(name, O_TRUNC, locking, rights);
}

std::unique_ptr<rio_file> posix_dir::CreateNew(std::u16string_view name, file_locking locking,
                                               std::optional<access_rights> rights) {
  return CreateWith(name, O_EXCL | O_NOFOLLOW, locking, rights);
}

std::unique_ptr<rio_file> posix_dir::CreateWith(std::u16string_view name, int flags,
                                                file_locking locking,
                                                std::optional<access_rights> rights) {
  const std::uint32_t mode = rights.value_or(DefaultFileRights).Permissions;
  auto file = Open(name, O_RDWR | O_CREAT | flags, locking, mode);
  if (GetError().GetCode() == Code::OpenFailed)
    SetError(MakeError(Code::CreateFailed).SetNested(TakeError()));
  return file;
}

std::unique_ptr<rio_dir> posix_dir::OpenDir(entry_ref entry) {
  auto path = GetPath(entry);
  return path ? std::make_unique<posix_dir>(std::move(*path)) : nullptr;
}

std::unique_ptr<rio_dir> posix_dir::OpenSpecialDir(special_dir id) {
  const char* location = nullptr;
  switch (id) {
    case special_dir::CommonData:
      location = "/var/lib";
      break;
    case special_dir::Home:
    case special_dir::UserData:
      location = std::getenv("HOME");
      break;
    case special_dir::Temporary:
      location = "/tmp";
      break;
    case special_dir::Logs:
      location = "/var/log";
      break;
    default:
      return rio_dir::OpenSpecialDir(id);
  }
  if (!location || *location != '/') {
    SetError(MakeError(Code::OpenFailed));
    return nullptr;
  }
  std::string path;
  Common::NormalizePath(path, location);
  return std::make_unique<posix_dir>(std::move(path));
}

std::unique_ptr<i_dir::iterator> posix_dir::GetIterator() {
  listing_iterator::Handle listing(opendir(Path.c_str()));
  if (!listing) {
    SetError(MakePosixError(Code::OpenFailed, {Path}));
    return nullptr;
  }
  ClearError();
  return std::make_unique<listing_iterator>(PathWithSeparator(), std::move(listing));
}

std::unique_ptr<i_dir::iterator> posix_dir::GetIterator(entry_ref entry) {
  auto path = GetPath(entry);
  return path ? Describe(std::move(*path)) : nullptr;
}

std::unique_ptr<i_dir::iterator> posix_dir::GetSelfIterator() {
  return Describe(Path);
}

std::u16string posix_dir::GetDirectoryPath() const {
  return FromNativeName(PathWithSeparator());
}

dir_relation posix_dir::CompareTo(const i_dir& other) const {
  const auto* posix = dynamic_cast<const posix_dir*>(&other);
  if (!posix)
    return dir_relation::Unrelated;
  if (posix->Path == Path)
    return dir_relation::Same;
  return posix->Path.starts_with(PathWithSeparator()) ? dir_relation::OtherInside
                                                      : dir_relation::Unrelated;
}

int posix_dir::CompareIdentifiers(const file_identifier& a, const file_identifier& b) const {
  return a.GetNativeName().compare(b.GetNativeName());
}

std::uint32_t posix_dir::GetFlags() const {
  return PosixDirFlags;
}

std::optional<std::string> posix_dir::GetPath(entry_ref entry, Common::ErrorCode failure,
                                              Common::ErrorLocation where) {
  const auto name = entry.GetNativeName();
  if (!name) {
    SetError(MakeError(failure, {}, where));
    return std::nullopt;
  }
  ClearError();
  std::string path = Path;
  Common::NormalizePath(path, *name);
  return path;
}

std::unique_ptr<rio_file> posix_dir::Open(entry_ref entry, int flags, file_locking locking,
                                          std::uint32_t mode, bool atOnce) {
  const auto path = GetPath(entry);
  if (!path)
    return nullptr;
  Common::Error error;
  auto file = posix_file::Open(*path, flags, locking, mode, error, atOnce);
  SetError(std::move(error));
  return file;
}

std::unique_ptr<i_dir::iterator> posix_dir::Describe(std::string path) {
  auto entry = std::make_unique<self_iterator>(std::move(path));
  SetError(entry->TakeError());
  return Failed() ? nullptr : std::move(entry);
}

std::string posix_dir::PathWithSeparator() const {
  return Path.ends_with('/') ? Path : Path + '/';
}

bool posix_dir::Check(int result, Common::ErrorCode failure, const ErrorPaths& paths,
                      Common::ErrorLocation where) {
  if (result != 0)
    SetError(MakePosixError(failure, paths, where));
  return result == 0;
}

std::optional<std::string> posix_dir::GetPathOfNonLink(entry_ref entry,
                                                       Common::ErrorLocation where) {
  auto path = GetPath(entry, Code::OpenFailed, where);
  struct stat status {};
  if (!path || !Check(lstat(path->c_str(), &status), Code::ReadFailed, {*path}, where))
    return std::nullopt;
  if (!S_ISLNK(status.st_mode))
    return path;
  SetError(MakeError(Code::NotSupported, {*path}, where));
  return std::nullopt;
}
