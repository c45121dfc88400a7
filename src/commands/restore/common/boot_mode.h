#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace CommandLine {

/// The boot mode that a recovered system gets, as the disk manager takes it.
enum class BootMode : std::uint32_t { Target = 0, Backup = 1, Bios = 2, Uefi = 3 };

/// "target", "backup", "bios" or "uefi", exactly as written; nothing for any other text.
std::optional<BootMode> FindBootModeKeyword(std::u16string_view text);

/// The boot mode of a recovery for which none was asked: RESTORE_BOOT_MODE if it is set (even
/// empty), else the value "RestoreBootMode" of the machine's console settings. A text that is no
/// keyword, a missing setting and one that cannot be read are all the target's mode, silently.
///
/// It is read once, the first time it is asked for, and then kept for the whole process.
BootMode GetDefaultRestoreBootMode();

}  // namespace CommandLine
