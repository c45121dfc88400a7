#include "firmware/sysfs_record.h"

#include <algorithm>
#include <cstring>

#include "base/common/little_endian.h"

namespace Uefi {
namespace {

constexpr std::size_t NameField = 1024;
constexpr std::size_t GuidOffset = 1024;
constexpr std::size_t SizeOffset = 1040;
constexpr std::size_t GuidSize = 16;

template <typename T>
void Store(std::uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace

void CopyGuid(const Common::Guid& guid, std::uint8_t* bytes) {
  Store(bytes, guid.Data1);
  Store(bytes + 4, guid.Data2);
  Store(bytes + 6, guid.Data3);
  std::copy(guid.Data4.begin(), guid.Data4.end(), bytes + 8);
}

Common::Guid ReadGuid(const std::uint8_t* bytes) {
  Common::Guid guid{Common::LoadLittleEndian<std::uint32_t>(bytes),
                    Common::LoadLittleEndian<std::uint16_t>(bytes + 4),
                    Common::LoadLittleEndian<std::uint16_t>(bytes + 6)};
  std::copy(bytes + 8, bytes + GuidSize, guid.Data4.begin());
  return guid;
}

SysfsRecord::SysfsRecord(RecordLayout layout)
  : Layout(layout), Bytes(layout == RecordLayout::Wide ? WideSize : NarrowSize, 0) {}

void SysfsRecord::SetName(std::u16string_view name) {
  std::fill_n(Bytes.begin(), NameField, 0);
  const std::size_t units = std::min(name.size(), MaxNameLength);
  for (std::size_t i = 0; i < units; ++i)
    Store(&Bytes[2 * i], static_cast<std::uint16_t>(name[i]));
}

void SysfsRecord::SetGuid(const Common::Guid& guid) {
  CopyGuid(guid, &Bytes[GuidOffset]);
}

void SysfsRecord::SetAttributes(std::uint32_t attributes) {
  Store(&Bytes[Bytes.size() - 4], attributes);
}

void SysfsRecord::SetData(std::span<const std::uint8_t> data) {
  const std::size_t size = std::min(data.size(), MaxDataSize);
  std::uint8_t* field = &Bytes[SizeOffset + SizeWidth()];
  std::fill_n(field, MaxDataSize, 0);
  std::copy_n(data.begin(), size, field);
  if (Layout == RecordLayout::Wide)
    Store(&Bytes[SizeOffset], static_cast<std::uint64_t>(size));
  else
    Store(&Bytes[SizeOffset], static_cast<std::uint32_t>(size));
}

std::uint64_t SysfsRecord::GetDataSize() const {
  return Layout == RecordLayout::Wide ? Common::LoadLittleEndian<std::uint64_t>(&Bytes[SizeOffset])
                                      : Common::LoadLittleEndian<std::uint32_t>(&Bytes[SizeOffset]);
}

std::vector<std::uint8_t> SysfsRecord::GetData() const {
  const auto first = Bytes.begin() + static_cast<std::ptrdiff_t>(SizeOffset + SizeWidth());
  return {first,
          first + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(GetDataSize(), MaxDataSize))};
}

}  // namespace Uefi
