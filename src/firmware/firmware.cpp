#include "firmware/firmware.h"

#include <array>
#include <cstdio>
#include <cstring>

#include <mntent.h>

#include "base/common/format.h"
#include "base/common/immortal.h"
#include "files/file/file_system.h"
#include "files/file/native_name.h"
#include "firmware/error_codes.h"
#include "firmware/sysfs_record.h"
#include "messages/uefi_bootvars.h"

namespace Uefi {
namespace {

constexpr std::size_t MountLineSize = 4096;
constexpr std::u16string_view VarsPath = u"sys/firmware/efi/vars";

bool IsDirectory(i_dir& dir) {
  const auto self = dir.GetSelfIterator();
  return self && !self->Failed() && self->GetType() == entry_type::Directory;
}

Common::Error NotImplemented(Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  return Common::Error(Code::NotImplemented, Msg::UefiNotImplemented, where);
}

}  // namespace

Firmware::Firmware(std::u16string root) : Root(std::move(root)) {}

Firmware& Firmware::System() {
  static Common::Immortal<Firmware> system(u"/");
  return *system;
}

std::unique_ptr<rio_dir> Firmware::OpenRoot() const {
  return FileSystem::OpenDirectory(Root);
}

std::unique_ptr<rio_dir> Firmware::OpenUnderRoot(std::u16string_view path) const {
  while (path.starts_with(u'/'))
    path.remove_prefix(1);
  auto root = OpenRoot();
  return path.empty() ? std::move(root) : root->OpenDir(path);
}

const std::u16string& Firmware::GetEfivarfsMountPoint() {
  std::call_once(EfivarfsOnce, [this] { FindEfivarfs(); });
  return EfivarfsMountPoint;
}

void Firmware::FindEfivarfs() {
  std::string path = ToNativeName(Root).value_or(std::string());
  if (path.empty())
    return;
  if (!path.ends_with('/'))
    path += '/';
  path += "proc/mounts";
  FILE* table = setmntent(path.c_str(), "r");
  if (!table)
    return;
  std::array<char, MountLineSize> line{};
  mntent entry{};
  while (getmntent_r(table, &entry, line.data(), static_cast<int>(line.size()))) {
    if (std::strcmp(entry.mnt_type, "efivarfs") == 0) {
      EfivarfsMountPoint = FromNativeName(entry.mnt_dir);
      break;
    }
  }
  endmntent(table);
}

Common::Error Firmware::OpenEfivarfsDirectory(std::unique_ptr<rio_dir>& dir) {
  const std::u16string& mountPoint = GetEfivarfsMountPoint();
  if (mountPoint.empty())
    return NotImplemented();
  auto opened = OpenUnderRoot(mountPoint);
  if (!opened || !IsDirectory(*opened))
    return NotImplemented();
  dir = std::move(opened);
  return {};
}

void Firmware::InitVarsDirectory() {
  auto vars = OpenUnderRoot(VarsPath);
  if (!vars || !IsDirectory(*vars)) {
    VarsError = NotImplemented();
    return;
  }
  VarsDirectory = std::move(vars);
}

Common::Error Firmware::OpenVarsDirectory(std::unique_ptr<rio_dir>& dir) {
  std::call_once(VarsOnce, [this] { InitVarsDirectory(); });
  if (VarsError)
    return VarsError;
  const std::lock_guard lock(VarsLock);
  auto fresh = VarsDirectory->Clone();
  if (!fresh)
    return VarsDirectory->TakeError();
  dir = std::move(fresh);
  return {};
}

Common::Error Firmware::GetLayout(RecordLayout& layout) {
  std::call_once(LayoutOnce, [this] { DetectLayout(); });
  if (LayoutError)
    return LayoutError;
  layout = Layout;
  return {};
}

void Firmware::DetectLayout() {
  std::unique_ptr<rio_dir> vars;
  if ((LayoutError = OpenVarsDirectory(vars)))
    return;
  const auto entry = vars->GetIterator();
  if (!entry) {
    LayoutError = Common::Error(Code::CannotOpen, Common::Format(Msg::BootEntryNotFound, VarsPath))
                      .SetNested(vars->TakeError());
    return;
  }
  std::array<std::uint8_t, SysfsRecord::WideSize> buffer{};
  for (; !entry->Failed(); entry->Next()) {
    const auto variable = vars->OpenDir(*entry);
    const auto file = variable ? variable->OpenFile(u"raw_var", file_locking::Ranges) : nullptr;
    if (!file)
      continue;
    const std::size_t count = file->Read(buffer.data(), buffer.size());
    if (file->Failed())
      continue;
    if (count >= SysfsRecord::WideSize || count >= SysfsRecord::NarrowSize) {
      Layout = count >= SysfsRecord::WideSize ? RecordLayout::Wide : RecordLayout::Narrow;
      return;
    }
  }
  LayoutError = Common::Error(Code::CannotOpen, Common::Format(Msg::BootEntryNotFound, VarsPath));
}

}  // namespace Uefi
