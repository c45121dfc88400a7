// Every boot entry that exists, listed or not in "BootOrder", found by listing the kernel's
// folder of variables.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "firmware/boot_entries.h"

namespace Uefi {

class BootEntriesEnumerator {
public:
  using Entries = std::list<std::shared_ptr<BootEntry>>;

  /// Lists the efivarfs folder when efivarfs is mounted, else the sysfs one.
  explicit BootEntriesEnumerator(Firmware& firmware)
    : Machine(firmware), OverEfivarfs(firmware.IsEfivarfsPresent()) {}

  /// Lists the entries anew, in the folder's order: names of "Boot" and a number whose global
  /// variable exists. Code::NotImplemented without usable boot variables, and then the list stays
  /// as it was; Code::CannotOpen when the folder cannot be listed, with an empty list.
  Common::Error Obtain();

  Entries::iterator Begin() { return List.begin(); }
  Entries::iterator End() { return List.end(); }

  /// Lists anew, then makes an entry of the lowest number that no existing entry has.
  /// Code::CannotLoadOrder with the cause.
  Common::Error CreateNew(std::shared_ptr<BootEntry>& entry);

  /// Lists anew, then appends "(0 1 3 )"; nothing on failure.
  Common::Error ToString(std::u16string& text);

private:
  Firmware& Machine;
  const bool OverEfivarfs;
  Entries List;
};

/// An enumerator that has listed the entries; it is handed out even when that failed.
Common::Error CreateBootEntriesEnumerator(Firmware& firmware,
                                          std::shared_ptr<BootEntriesEnumerator>& enumerator);

}  // namespace Uefi
