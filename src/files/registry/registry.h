// The registry: hives, keys and typed values, kept in files.
//
// Each key directly below a mount point is one XML file, which holds all that is below that key.
// Reaching a mount point creates its directory.
//
//     HKEY_LOCAL_MACHINE\Software\Halvane\K            <machine>/K.config
//     HKEY_LOCAL_MACHINE\Software\Policies\Halvane\K   <machine>/Policies/K.config
//     HKEY_CLASSES_ROOT\K                              <machine>/ClassesRoot/K.config
//     HKEY_USERS\K                                     <machine>/Users/K.config
//     HKEY_CURRENT_USER\K                              <home>/.Halvane/.hkcu_K.config
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/registry/reg_key.h"

namespace Common {

enum class RegistryHive : std::uint64_t {
  ClassesRoot = 0x80000000,
  CurrentUser = 0x80000001,
  LocalMachine = 0x80000002,
  Users = 0x80000003,
};

struct RegistryFolders {
  /// The configuration folder, and the home of the real user's account, or else HOME.
  static RegistryFolders OfThisProcess();

  std::u16string Machine;
  /// When it is empty, the user's key files lie in the machine's folder.
  std::u16string Home;
};

/// Opens a hive in a new instance. Instances share nothing but the files.
RegKey CreateRegistry(RegistryHive hive,
                      const RegistryFolders& folders = RegistryFolders::OfThisProcess());

RegKey OpenRegistryKey(RegistryHive hive, std::u16string_view path);

RegValueData ReadRegValue(const RegKey& key, std::u16string_view name);

namespace Registry {

/// Reads one value afresh from its file.
RegValueData ReadValueVariant(RegistryHive hive, std::u16string_view path,
                              std::u16string_view name);

}  // namespace Registry

/// The same for a value that must be a string; any other throws Registry::Code::TypeMismatch.
std::u16string RegistryReadValue(RegistryHive hive, std::u16string_view path,
                                 std::u16string_view name);

}  // namespace Common
