#include "firmware/device_path.h"

#include <algorithm>
#include <cstring>

#include "base/common/little_endian.h"
#include "firmware/error_codes.h"

namespace Uefi {
namespace {

constexpr std::size_t HeaderSize = 4;
constexpr std::size_t NumberOffset = 4;
constexpr std::size_t StartOffset = 8;
constexpr std::size_t SizeOffset = 16;
constexpr std::size_t SignatureOffset = 24;
constexpr std::size_t SignatureSize = 16;
constexpr std::size_t FormatOffset = 40;
constexpr std::size_t SignatureTypeOffset = 41;
/// A file-path node needs its header and at least one NUL unit.
constexpr std::uint16_t MinFileNodeSize = 6;

template <typename T>
void Store(std::uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

void AppendZeros(ByteBuffer& buffer, std::size_t count) {
  buffer.insert(buffer.end(), count, 0);
}

Common::Error Bad(Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  return Common::Error(Code::BadLoadOption, where);
}

}  // namespace

bool ByteReader::ReadUtf16String(std::u16string& text) {
  if (Left < 2)
    return false;
  const std::size_t units = static_cast<std::size_t>(Left) / 2;
  for (std::size_t i = 0; i < units; ++i) {
    if (Common::LoadLittleEndian<std::uint16_t>(Next + 2 * i) != 0)
      continue;
    text.clear();
    for (std::size_t j = 0; j < i; ++j)
      text += static_cast<char16_t>(Common::LoadLittleEndian<std::uint16_t>(Next + 2 * j));
    Skip(2 * (i + 1));
    return true;
  }
  return false;
}

void AppendUtf16String(ByteBuffer& buffer, std::u16string_view text) {
  for (const char16_t unit : text)
    Common::AppendLittleEndian(buffer, static_cast<std::uint16_t>(unit));
  Common::AppendLittleEndian(buffer, std::uint16_t{0});
}

void DevicePathNode::AppendHeader(ByteBuffer& buffer) const {
  buffer.push_back(Header.Type);
  buffer.push_back(Header.Subtype);
  Common::AppendLittleEndian(buffer, Header.Length);
}

HardDrivePathNode::HardDrivePathNode(std::uint8_t flavour)
  : DevicePathNode({NodeType::Media, NodeSubtype::HardDrive, HardDriveNodeSize}) {
  Record[0] = Header.Type;
  Record[1] = Header.Subtype;
  Store(&Record[2], Header.Length);
  Record[FormatOffset] = flavour;
  Record[SignatureTypeOffset] = flavour;
}

HardDrivePathNode::HardDrivePathNode(NodeHeader header, const std::uint8_t* record)
  : DevicePathNode(header) {
  std::copy_n(record, Record.size(), Record.begin());
}

void HardDrivePathNode::AppendTo(ByteBuffer& buffer) const {
  buffer.insert(buffer.end(), Record.begin(), Record.end());
  if (Header.Length > HardDriveNodeSize)
    AppendZeros(buffer, Header.Length - HardDriveNodeSize);
}

std::uint32_t HardDrivePathNode::GetPartitionNumber() const {
  return Common::LoadLittleEndian<std::uint32_t>(&Record[NumberOffset]);
}
std::uint64_t HardDrivePathNode::GetPartitionStart() const {
  return Common::LoadLittleEndian<std::uint64_t>(&Record[StartOffset]);
}
std::uint64_t HardDrivePathNode::GetPartitionSize() const {
  return Common::LoadLittleEndian<std::uint64_t>(&Record[SizeOffset]);
}
std::span<const std::uint8_t, 16> HardDrivePathNode::GetSignature() const {
  return std::span<const std::uint8_t, 16>(&Record[SignatureOffset], SignatureSize);
}
void HardDrivePathNode::SetPartitionNumber(std::uint32_t number) {
  Store(&Record[NumberOffset], number);
}
void HardDrivePathNode::SetPartitionStart(std::uint64_t start) {
  Store(&Record[StartOffset], start);
}
void HardDrivePathNode::SetPartitionSize(std::uint64_t size) {
  Store(&Record[SizeOffset], size);
}
void HardDrivePathNode::SetSignature(std::span<const std::uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), SignatureSize), &Record[SignatureOffset]);
}
void HardDrivePathNode::CopyFrom(const HardDrivePathNode& other) {
  Header = other.Header;
  Record = other.Record;
}

void FileDevicePathNode::SetPath(std::u16string path) {
  Path = std::move(path);
  Header.Length = static_cast<std::uint16_t>(2 * (Path.size() + 3));
}

void FileDevicePathNode::AppendTo(ByteBuffer& buffer) const {
  AppendHeader(buffer);
  AppendUtf16String(buffer, Path);
  const std::size_t written = 2 * Path.size() + MinFileNodeSize;
  if (Header.Length > written)
    AppendZeros(buffer, Header.Length - written);
}

void EndDevicePathNode::AppendTo(ByteBuffer& buffer) const {
  AppendHeader(buffer);
  if (Header.Length > EndNodeSize)
    AppendZeros(buffer, Header.Length - EndNodeSize);
}

void CommonDevicePathNode::AppendTo(ByteBuffer& buffer) const {
  AppendHeader(buffer);
  buffer.insert(buffer.end(), Data.begin(), Data.end());
}

Common::Error GetEfiDevicePathNode(ByteReader& reader, std::shared_ptr<DevicePathNode>& node) {
  if (reader.Remaining() < static_cast<std::int32_t>(HeaderSize))
    return Bad();
  const std::uint8_t* start = reader.Position();
  const NodeHeader header{start[0], start[1], Common::LoadLittleEndian<std::uint16_t>(start + 2)};
  if (reader.Remaining() < header.Length)
    return Bad();
  reader.Skip(HeaderSize);
  const std::size_t body = header.Length >= HeaderSize ? header.Length - HeaderSize : 0;

  if (header.Type == NodeType::End) {
    if (header.Length < EndNodeSize)
      return Bad();
    node = std::make_shared<EndDevicePathNode>(header);
  } else if (header.Type == NodeType::Media && header.Subtype == NodeSubtype::HardDrive) {
    if (header.Length < HardDriveNodeSize)
      return Bad();
    node = std::make_shared<HardDrivePathNode>(header, start);
  } else if (header.Type == NodeType::Media && header.Subtype == NodeSubtype::FilePath) {
    if (header.Length < MinFileNodeSize)
      return Bad();
    ByteReader path(std::span<const std::uint8_t>(reader.Position(), body));
    std::u16string text;
    if (!path.ReadUtf16String(text))
      return Bad();
    node = std::make_shared<FileDevicePathNode>(header, std::move(text));
  } else {
    if (header.Length < HeaderSize)
      return Bad();
    node = std::make_shared<CommonDevicePathNode>(
        header, ByteBuffer(reader.Position(), reader.Position() + body));
  }
  reader.Skip(body);
  return {};
}

}  // namespace Uefi
