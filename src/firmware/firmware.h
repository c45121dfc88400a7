// The kernel's two ways to the firmware's variables, as seen under one root folder: "/" for this
// machine, another folder in tests.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "base/common/error.h"
#include "files/file/dir.h"

namespace Uefi {

/// The packed record that the sysfs interface reads and writes: 2084 bytes on a 64-bit kernel,
/// 2076 on a 32-bit one.
enum class RecordLayout { Wide, Narrow };

/// What this root offers, each found once, at its first use, and kept for the object's life: the
/// efivarfs mount, the sysfs folder of variables, and the layout of the sysfs record. Safe on any
/// thread.
class Firmware {
public:
  /// `root` is an absolute folder; nothing is read yet.
  explicit Firmware(std::u16string root);
  Firmware(const Firmware&) = delete;
  Firmware& operator=(const Firmware&) = delete;

  /// This machine's, over "/".
  static Firmware& System();

  /// The folder of the first efivarfs entry in "proc/mounts", under the root; empty if there is
  /// none or the table cannot be read.
  const std::u16string& GetEfivarfsMountPoint();
  bool IsEfivarfsPresent() { return !GetEfivarfsMountPoint().empty(); }

  /// A new handle on the efivarfs folder: Code::NotImplemented when it is not one.
  Common::Error OpenEfivarfsDirectory(std::unique_ptr<rio_dir>& dir);

  /// A new handle on "sys/firmware/efi/vars". When that is no folder the answer is
  /// Code::NotImplemented, now and at every later call.
  Common::Error OpenVarsDirectory(std::unique_ptr<rio_dir>& dir);

  /// The sysfs record layout, from the first variable whose "raw_var" has one of the two sizes;
  /// Code::CannotOpen when none has.
  Common::Error GetLayout(RecordLayout& layout);

private:
  std::unique_ptr<rio_dir> OpenRoot() const;
  std::unique_ptr<rio_dir> OpenUnderRoot(std::u16string_view path) const;
  void FindEfivarfs();
  void InitVarsDirectory();
  void DetectLayout();

  const std::u16string Root;

  std::once_flag EfivarfsOnce;
  std::u16string EfivarfsMountPoint;

  std::once_flag VarsOnce;
  Common::Error VarsError;
  std::unique_ptr<rio_dir> VarsDirectory;
  std::mutex VarsLock;

  std::once_flag LayoutOnce;
  Common::Error LayoutError;
  RecordLayout Layout = RecordLayout::Wide;
};

}  // namespace Uefi
