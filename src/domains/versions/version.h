#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace MigrationManagement {

/// The version of a hypervisor or of a virtual machine. The first field that differs orders two.
struct Version {
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Patch = 0;
  std::uint32_t Build = 0;

  auto operator<=>(const Version&) const = default;
};

/// Reads a text such as "Server 6.7.0 build-8169922" or "vmx-13", from its first digit on. Never
/// fails: what cannot be read is 0, and a number keeps its low 32 bits.
Version ParseVersion(std::u16string_view text);

}  // namespace MigrationManagement
