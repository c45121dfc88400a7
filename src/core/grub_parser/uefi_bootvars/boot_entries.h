// Boot entries ("Boot" and four hexadecimal digits) and the boot order ("BootOrder", a list of u16
// entry numbers), all in the firmware's global namespace.
#pragma once

#include "core/grub_parser/uefi_bootvars/firmware.h"

namespace Uefi {

/// Whether the firmware's boot variables can be used: the kernel offers them and "BootOrder" is
/// missing or readable.
bool IsUefiBootAvailable(Firmware& firmware);
/// The same for this machine.
bool IsUefiBootAvailable();

}  // namespace Uefi
