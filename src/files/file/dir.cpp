#include "files/file/dir.h"

#include "files/file/file_error.h"

using namespace FileSystem;

namespace {

constexpr std::uint32_t GenericDirFlags = 137;

template <class Dir>
auto OpenParentOf(Dir& dir, std::u16string_view& path) {
  const std::size_t slash = path.rfind(u'/');
  if (slash == std::u16string_view::npos)
    return dir.OpenDir(u".");
  auto parent = dir.OpenDir(path.substr(0, slash + 1));
  if (parent)
    path.remove_prefix(slash + 1);
  return parent;
}

}  // namespace

std::unique_ptr<i_dir> i_dir::OpenParentDir(std::u16string_view& path) {
  return OpenParentOf(*this, path);
}

drive_size i_dir::GetDriveSize() {
  SetError(MakeError(Code::NotSupported));
  return {};
}

std::uint32_t i_dir::GetFlags() const {
  return GenericDirFlags;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the overrides keep the listener.
void i_dir::EnableNotification(change_listener) {
  SetError(MakeError(Code::NotSupported));
}

std::unique_ptr<o_dir> o_dir::OpenParentDir(std::u16string_view& path) {
  return OpenParentOf(*this, path);
}

void o_dir::CreateHardLink(std::u16string_view, std::u16string_view) {
  SetError(MakeError(Code::NotSupported));
}

void o_dir::CreateSymLink(std::u16string_view, std::u16string_view) {
  SetError(MakeError(Code::NotSupported));
}

void o_dir::CreateDeviceNode(std::u16string_view, entry_type, std::uint32_t, std::uint32_t,
                             std::uint32_t) {
  SetError(MakeError(Code::NotSupported));
}

void o_dir::SetAccessRights(std::u16string_view, access_rights) {
  SetError(MakeError(Code::NotSupported));
}

void o_dir::SetDOSAttributes(std::u16string_view, std::uint32_t) {
  SetError(MakeError(Code::NotSupported));
}

void o_dir::SetUnixPermissions(std::u16string_view, std::uint32_t) {
  SetError(MakeError(Code::NotSupported));
}

void o_dir::SetUnixOwner(std::u16string_view, std::uint32_t, std::uint32_t) {
  SetError(MakeError(Code::NotSupported));
}

std::unique_ptr<rio_dir> rio_dir::OpenParentDir(std::u16string_view& path) {
  return OpenParentOf(*this, path);
}

std::unique_ptr<rio_dir> rio_dir::OpenSpecialDir(special_dir) {
  SetError(MakeError(Code::NotSupported));
  return nullptr;
}
