// The operations of posix_dir that create, remove and change entries.
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "files/file/native_name.h"
#include "files/file/unix/posix_dir.h"
#include "messages/file.h"

using namespace FileSystem;

namespace {

constexpr access_rights DefaultDirRights{0755};

/// The file-type bits of what mknod can make.
std::optional<mode_t> NodeTypeBits(entry_type type) {
  switch (type) {
    case entry_type::Regular:
      return S_IFREG;
    case entry_type::CharacterDevice:
      return S_IFCHR;
    case entry_type::BlockDevice:
      return S_IFBLK;
    case entry_type::Fifo:
      return S_IFIFO;
    case entry_type::Socket:
      return S_IFSOCK;
    default:
      return std::nullopt;
  }
}

Common::Error MakeLinkError(Common::MessageId unsupported, const ErrorPaths& paths,
                            Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  if (errno == EOPNOTSUPP)
    return MakeError(Code::NotSupported, unsupported, paths, where);
  return MakePosixError(Code::CreateFailed, paths, where);
}

}  // namespace

void posix_dir::Remove(std::u16string_view name) {
  if (const auto path = GetPath(name, Code::DeleteFailed))
    Check(unlink(path->c_str()), Code::DeleteFailed, {*path});
}

void posix_dir::Rename(std::u16string_view from, std::u16string_view to) {
  const auto source = GetPath(from, Code::RenameFailed);
  if (!source)
    return;
  if (const auto target = GetPath(to, Code::RenameFailed))
    Check(std::rename(source->c_str(), target->c_str()), Code::RenameFailed, {*source, *target});
}

void posix_dir::CreateDir(std::u16string_view name, std::optional<access_rights> rights) {
  const mode_t mode = rights.value_or(DefaultDirRights).Permissions;
  if (const auto path = GetPath(name, Code::CreateFailed))
    Check(mkdir(path->c_str(), mode), Code::CreateFailed, {*path});
}

void posix_dir::RemoveDir(std::u16string_view name) {
  if (const auto path = GetPath(name, Code::DeleteFailed))
    Check(rmdir(path->c_str()), Code::DeleteFailed, {*path});
}

void posix_dir::CreateHardLink(std::u16string_view link, std::u16string_view existing) {
  const auto path = GetPath(link, Code::CreateFailed);
  if (!path)
    return;
  const auto original = GetPath(existing, Code::CreateFailed);
  if (original && ::link(original->c_str(), path->c_str()) != 0)
    SetError(MakeLinkError(Msg::HardLinksNotSupported, {*path, *original}));
}

void posix_dir::CreateSymLink(std::u16string_view link, std::u16string_view target) {
  const auto text = ToNativeName(target);
  if (!text)
    return SetError(MakeError(Code::CreateFailed));
  const auto path = GetPath(link, Code::CreateFailed);
  if (path && symlink(text->c_str(), path->c_str()) != 0)
    SetError(MakeLinkError(Msg::SymbolicLinksNotSupported, {*path, *text}));
}

void posix_dir::CreateDeviceNode(std::u16string_view name, entry_type type, std::uint32_t mode,
                                 std::uint32_t deviceMajor, std::uint32_t deviceMinor) {
  const auto typeBits = NodeTypeBits(type);
  if (!typeBits)
    return SetError(MakeError(Code::CreateFailed));
  if (const auto path = GetPath(name, Code::CreateFailed))
    Check(mknod(path->c_str(), *typeBits | (mode & ALLPERMS), makedev(deviceMajor, deviceMinor)),
          Code::CreateFailed, {*path});
}

void posix_dir::SetAccessRights(std::u16string_view name, access_rights rights) {
  SetUnixPermissions(name, rights.Permissions);
}

void posix_dir::SetUnixPermissions(std::u16string_view name, std::uint32_t mode) {
  if (const auto path = GetPathOfNonLink(name))
    Check(chmod(path->c_str(), mode), Code::AccessDenied, {*path});
}

void posix_dir::SetUnixOwner(std::u16string_view name, std::uint32_t uid, std::uint32_t gid) {
  if (const auto path = GetPath(name))
    Check(lchown(path->c_str(), uid, gid), Code::AccessDenied, {*path});
}
