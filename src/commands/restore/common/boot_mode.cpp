#include "commands/restore/common/boot_mode.h"

#include <cstdlib>
#include <string>

#include "base/common/error.h"
#include "base/common/text_conversion.h"
#include "files/registry/registry.h"

namespace CommandLine {
namespace {

constexpr const char* BootModeVariable = "RESTORE_BOOT_MODE";
// Registry names, which are never translated.
constexpr std::u16string_view SettingsKey = u"Software\\Halvane\\OstrandConsole\\Settings";
constexpr std::u16string_view BootModeValue = u"RestoreBootMode";

std::u16string ReadDefaultText() {
  if (const char* set = std::getenv(BootModeVariable))
    return Common::Utf8ToUtf16(set);
  try {
    return Common::RegistryReadValue(Common::RegistryHive::LocalMachine, SettingsKey,
                                     BootModeValue);
  } catch (const Common::Error&) {
    return {};
  }
}

}  // namespace

std::optional<BootMode> FindBootModeKeyword(std::u16string_view text) {
  constexpr std::pair<std::u16string_view, BootMode> Keywords[] = {
      {u"target", BootMode::Target},
      {u"backup", BootMode::Backup},
      {u"bios", BootMode::Bios},
      {u"uefi", BootMode::Uefi},
  };
  for (const auto& [word, mode] : Keywords) {
    if (text == word)
      return mode;
  }
  return std::nullopt;
}

BootMode GetDefaultRestoreBootMode() {
  // A function-local static is made once, even if two threads ask at the same time.
  static const BootMode mode = FindBootModeKeyword(ReadDefaultText()).value_or(BootMode::Target);
  return mode;
}

}  // namespace CommandLine
