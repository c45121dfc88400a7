// The variable record of the kernel's sysfs interface, as "raw_var", "new_var" and "del_var" take
// it: packed and little-endian.
//
//   name     1024 bytes: 512 UTF-16 units, NUL-ended, zero after
//   GUID       16 bytes, in the firmware's order (u32, u16, u16, 8 bytes)
//   size        8 (4 on a 32-bit kernel) bytes: the data's length
//   data     1024 bytes, zero after the size
//   status      8 (4) bytes: the firmware's last status, written back as read
//   attributes  4 bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/common/guid.h"
#include "firmware/firmware.h"

namespace Uefi {

/// Bytes of data that a variable holds at most.
inline constexpr std::size_t MaxDataSize = 1024;
/// UTF-16 units of a variable's name at most, without its NUL.
inline constexpr std::size_t MaxNameLength = 511;

class SysfsRecord {
public:
  static constexpr std::size_t WideSize = 2084;
  static constexpr std::size_t NarrowSize = 2076;

  /// All zero.
  explicit SysfsRecord(RecordLayout layout);

  /// Cuts the name to MaxNameLength units; callers check it first.
  void SetName(std::u16string_view name);
  void SetGuid(const Common::Guid& guid);
  void SetAttributes(std::uint32_t attributes);
  /// Cuts the data to MaxDataSize bytes and zeroes the rest of the field; callers check it first.
  void SetData(std::span<const std::uint8_t> data);

  /// The size that the record claims; it may exceed MaxDataSize.
  std::uint64_t GetDataSize() const;
  /// The data up to its size, which must be at most MaxDataSize.
  std::vector<std::uint8_t> GetData() const;

  std::span<std::uint8_t> GetBuffer() { return Bytes; }

private:
  std::size_t SizeWidth() const { return Layout == RecordLayout::Wide ? 8 : 4; }

  RecordLayout Layout;
  std::vector<std::uint8_t> Bytes;
};

/// The 16 bytes of a GUID in the firmware's order, which is its layout in memory.
void CopyGuid(const Common::Guid& guid, std::uint8_t* bytes);
Common::Guid ReadGuid(const std::uint8_t* bytes);

}  // namespace Uefi
