#include "core/grub_parser/uefi_bootvars/boot_entries.h"

#include "core/grub_parser/uefi_bootvars/variable.h"

namespace Uefi {

bool IsUefiBootAvailable(Firmware& firmware) {
  const auto order = CreateVariable(firmware, EfiGlobalVariableGuid, u"BootOrder", 0);
  std::span<const std::uint8_t> bytes;
  return !ReadVariableBytes(*order, bytes) || !VariableExists(*order);
}

bool IsUefiBootAvailable() {
  return IsUefiBootAvailable(Firmware::System());
}

}  // namespace Uefi
