// A test over a root folder of its own, which holds the kernel's files that the firmware code
// reads: "proc/mounts", an efivarfs folder and the sysfs folder of variables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/file/native_name.h"
#include "firmware/firmware.h"
#include "tests/support/errors.h"
#include "tests/support/temporary_folder.h"

namespace Testing {

inline constexpr std::string_view EfivarsPath = "sys/firmware/efi/efivars";
inline constexpr std::string_view VarsPath = "sys/firmware/efi/vars";
inline constexpr std::string_view GlobalSuffix = "-8be4df61-93ca-11d2-aa0d-00e098032b8c";

inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values)
    bytes += static_cast<char>(value);
  return bytes;
}

inline std::string ToBytes(const std::vector<std::uint8_t>& values) {
  return {values.begin(), values.end()};
}

class RootFixture : public testing::Test {
protected:
  /// Lists an efivarfs mount after another file system, at "/sys/firmware/efi/efivars".
  void MountEfivarfs() {
    Root.Write("proc/mounts",
               "proc /proc proc rw,nosuid 0 0\n"
               "efivarfs /sys/firmware/efi/efivars efivarfs rw,nosuid 0 0\n");
    std::filesystem::create_directories(Root / EfivarsPath);
  }

  /// Writes the file of a global variable in the efivarfs folder.
  void WriteEfivarfs(std::string_view name, std::string_view content) {
    Root.Write(std::string(EfivarsPath) + "/" + std::string(name) + std::string(GlobalSuffix),
               content);
  }
  std::string ReadEfivarfs(std::string_view name) {
    return Root.Read(std::string(EfivarsPath) + "/" + std::string(name) +
                     std::string(GlobalSuffix));
  }
  bool HasEfivarfs(std::string_view name) {
    return std::filesystem::exists(
        Root / (std::string(EfivarsPath) + "/" + std::string(name) + std::string(GlobalSuffix)));
  }

  /// The sysfs folder with its two empty control files.
  void MakeSysfs() {
    Root.Write(std::string(VarsPath) + "/new_var", "");
    Root.Write(std::string(VarsPath) + "/del_var", "");
  }
  void WriteRawVar(std::string_view name, std::string_view record) {
    Root.Write(
        std::string(VarsPath) + "/" + std::string(name) + std::string(GlobalSuffix) + "/raw_var",
        record);
  }
  std::string ReadVars(std::string_view file) {
    return Root.Read(std::string(VarsPath) + "/" + std::string(file));
  }

  /// The firmware over the root, made at its first use so that a test prepares the root first.
  Uefi::Firmware& Machine() {
    if (!Firmware)
      Firmware = std::make_unique<Uefi::Firmware>(FromNativeName(Root.Path()));
    return *Firmware;
  }

  TemporaryFolder Root;
  std::unique_ptr<Uefi::Firmware> Firmware;
};

/// A sysfs record of a global variable, in the 64-bit (2084 bytes) or 32-bit (2076) layout.
inline std::string MakeRecord(bool wide, std::u16string_view name, std::string_view data,
                              std::uint32_t attributes, std::uint64_t status = 0) {
  const std::size_t width = wide ? 8 : 4;
  std::string record(wide ? 2084 : 2076, '\0');
  for (std::size_t i = 0; i < name.size(); ++i)
    record[2 * i] = static_cast<char>(name[i]);
  const std::string guid = Bytes({0x61, 0xDF, 0xE4, 0x8B, 0xCA, 0x93, 0xD2, 0x11, 0xAA, 0x0D, 0x00,
                                  0xE0, 0x98, 0x03, 0x2B, 0x8C});
  record.replace(1024, 16, guid);
  for (std::size_t i = 0; i < width; ++i)
    record[1040 + i] = static_cast<char>((data.size() >> (8 * i)) & 0xFF);
  record.replace(1040 + width, data.size(), data);
  for (std::size_t i = 0; i < width; ++i)
    record[1040 + width + 1024 + i] = static_cast<char>((status >> (8 * i)) & 0xFF);
  for (std::size_t i = 0; i < 4; ++i)
    record[record.size() - 4 + i] = static_cast<char>((attributes >> (8 * i)) & 0xFF);
  return record;
}

}  // namespace Testing
