// The nodes of a load option's file-path list. Each starts with a 4-byte header: type, subtype and
// the node's whole length as a u16. Hard-drive and file-path media nodes are read into fields,
// end nodes keep their header, and any other node keeps its bytes to write them back unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/common/error.h"

namespace Uefi {

namespace NodeType {
inline constexpr std::uint8_t Media = 0x04;
inline constexpr std::uint8_t End = 0x7F;
}  // namespace NodeType

namespace NodeSubtype {
inline constexpr std::uint8_t HardDrive = 0x01;
inline constexpr std::uint8_t FilePath = 0x04;
inline constexpr std::uint8_t EndEntirePath = 0xFF;
}  // namespace NodeSubtype

inline constexpr std::uint16_t HardDriveNodeSize = 42;
inline constexpr std::uint16_t EndNodeSize = 4;

using ByteBuffer = std::vector<std::uint8_t>;

struct NodeHeader {
  std::uint8_t Type = 0;
  std::uint8_t Subtype = 0;
  std::uint16_t Length = 0;
};

/// Reads bytes in order; `Left` never goes below zero.
class ByteReader {
public:
  explicit ByteReader(std::span<const std::uint8_t> bytes)
    : Next(bytes.data()), Left(static_cast<std::int32_t>(bytes.size())) {}

  const std::uint8_t* Position() const { return Next; }
  std::int32_t Remaining() const { return Left; }
  /// Back to a position taken before, or on.
  void MoveTo(const std::uint8_t* position) {
    Left -= static_cast<std::int32_t>(position - Next);
    Next = position;
  }
  void Skip(std::size_t count) { MoveTo(Next + count); }

  /// Reads a NUL-ended UTF-16 text and moves past its NUL; false, and nothing read, without one.
  bool ReadUtf16String(std::u16string& text);

private:
  const std::uint8_t* Next;
  std::int32_t Left;
};

/// The code units of `text`, then a NUL unit, little-endian.
void AppendUtf16String(ByteBuffer& buffer, std::u16string_view text);

class DevicePathNode {
public:
  explicit DevicePathNode(NodeHeader header) : Header(header) {}
  virtual ~DevicePathNode() = default;

  const NodeHeader& GetHeader() const { return Header; }
  std::uint16_t GetLength() const { return Header.Length; }
  /// Appends the node as it would be stored: `GetLength()` bytes.
  virtual void AppendTo(ByteBuffer& buffer) const = 0;

protected:
  void AppendHeader(ByteBuffer& buffer) const;

  NodeHeader Header;
};

/// A partition: its number, start and size in blocks, and its MBR signature or GPT GUID.
class HardDrivePathNode final : public DevicePathNode {
public:
  static constexpr std::uint8_t FormatMbr = 1;
  static constexpr std::uint8_t FormatGpt = 2;
  static constexpr std::uint8_t SignatureMbr = 1;
  static constexpr std::uint8_t SignatureGuid = 2;

  /// All zero, of the given flavour (FormatMbr or FormatGpt, with the matching signature type).
  explicit HardDrivePathNode(std::uint8_t flavour);
  /// The record as it was stored; its header is `header`.
  HardDrivePathNode(NodeHeader header, const std::uint8_t* record);

  void AppendTo(ByteBuffer& buffer) const override;

  std::uint32_t GetPartitionNumber() const;
  std::uint64_t GetPartitionStart() const;
  std::uint64_t GetPartitionSize() const;
  std::span<const std::uint8_t, 16> GetSignature() const;
  std::uint8_t GetSignatureType() const { return Record[41]; }
  void SetPartitionNumber(std::uint32_t number);
  void SetPartitionStart(std::uint64_t start);
  void SetPartitionSize(std::uint64_t size);
  void SetSignature(std::span<const std::uint8_t> bytes);

  /// Takes the header and the record of another hard-drive node.
  void CopyFrom(const HardDrivePathNode& other);

private:
  std::array<std::uint8_t, HardDriveNodeSize> Record{};
};

class FileDevicePathNode final : public DevicePathNode {
public:
  FileDevicePathNode(NodeHeader header, std::u16string path)
    : DevicePathNode(header), Path(std::move(path)) {}

  void AppendTo(ByteBuffer& buffer) const override;
  const std::u16string& GetPath() const { return Path; }
  /// Also makes the node's length that of the path and its NUL.
  void SetPath(std::u16string path);

private:
  std::u16string Path;
};

class EndDevicePathNode final : public DevicePathNode {
public:
  using DevicePathNode::DevicePathNode;
  void AppendTo(ByteBuffer& buffer) const override;
};

class CommonDevicePathNode final : public DevicePathNode {
public:
  CommonDevicePathNode(NodeHeader header, ByteBuffer data)
    : DevicePathNode(header), Data(std::move(data)) {}
  void AppendTo(ByteBuffer& buffer) const override;

private:
  ByteBuffer Data;
};

/// Reads one node. A node longer than its kind needs is read past its whole declared length, and
/// written back with zeros after its fields. Code::BadLoadOption for a node that is cut or too
/// short for its kind; the reader is then anywhere.
Common::Error GetEfiDevicePathNode(ByteReader& reader, std::shared_ptr<DevicePathNode>& node);

}  // namespace Uefi
