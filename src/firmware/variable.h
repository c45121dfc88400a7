// A firmware variable: a vendor GUID and a UTF-16 name, 32 attribute bits and up to 1024 bytes of
// data. Each operation returns its failure, with the file library's error as the cause where
// there is one; only a variable that does not exist gives Code::NotFound.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "firmware/firmware.h"

namespace Uefi {

/// The namespace of the boot variables.
inline constexpr Common::Guid EfiGlobalVariableGuid =
    Common::MakeGuid("8be4df61-93ca-11d2-aa0d-00e098032b8c");

/// Non-volatile, reached by boot services and at run time.
inline constexpr std::uint32_t DefaultAttributes = 7;

class Variable {
public:
  virtual ~Variable() = default;

  /// Reads the data, and on efivarfs the attributes, unless the object already has its content:
  /// a second call reads nothing.
  virtual Common::Error Obtain() = 0;

  /// Creates the variable, rewrites it, or deletes it when the data is empty. Needs the content:
  /// Code::InvalidState before Obtain or SetData. More than 1024 bytes of data, or a name of more
  /// than 511 units, is Code::BadSize with nothing written.
  virtual Common::Error Save() = 0;

  /// Replaces the data; the object then counts as having its content.
  void SetData(std::span<const std::uint8_t> data);

  const std::vector<std::uint8_t>& GetData() const { return Data; }
  std::uint32_t GetAttributes() const { return Attributes; }
  const std::u16string& GetName() const { return Name; }

protected:
  Variable(Firmware& firmware, const Common::Guid& vendor, std::u16string name,
           std::uint32_t attributes)
    : Machine(firmware), VendorGuid(vendor), Name(std::move(name)), Attributes(attributes) {}

  /// Code::BadSize when the name or the data exceeds what a variable holds.
  Common::Error CheckLimits() const;

  Firmware& Machine;
  bool Obtained = false;
  std::vector<std::uint8_t> Data;
  const Common::Guid VendorGuid;
  const std::u16string Name;
  std::uint32_t Attributes;
};

/// An object over efivarfs when it is mounted, else over sysfs. Nothing is read yet.
std::shared_ptr<Variable> CreateVariable(Firmware& firmware, const Common::Guid& vendor,
                                         std::u16string name, std::uint32_t attributes);

/// The name of a variable's sysfs folder or efivarfs file: the name, "-" and the GUID in lower
/// case, as in BootOrder-8be4df61-93ca-11d2-aa0d-00e098032b8c.
std::u16string MakeVariableEntryName(std::u16string_view name, const Common::Guid& vendor);

/// Obtains the variable; the view is valid until its data changes, and empty on failure.
Common::Error ReadVariableBytes(Variable& variable, std::span<const std::uint8_t>& bytes);
Common::Error WriteVariableBytes(Variable& variable, std::span<const std::uint8_t> bytes);
/// Deletes the variable.
Common::Error EraseVariable(Variable& variable);
/// False only when Obtain says that it does not exist: a variable that cannot be read exists.
bool VariableExists(Variable& variable);

/// The number of a boot entry's name: "Boot" and one to four hexadecimal digits, of which the
/// first four characters after "Boot" must all be. "BootOrder" has none.
std::optional<std::uint16_t> ParseBootNumber(std::u16string_view name);

}  // namespace Uefi
