// The load option of a boot entry: attributes (u32), the file-path list's length (u16), a
// NUL-ended UTF-16 description, then the nodes of the file-path list. The optional data after the
// list belongs to the boot entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/common/guid.h"
#include "firmware/device_path.h"

namespace Uefi {

namespace DiskType {
inline constexpr std::uint32_t Mbr = 2;
inline constexpr std::uint32_t Gpt = 8;
inline constexpr std::uint32_t Unknown = 0x8000;
}  // namespace DiskType

/// A load option in memory. A copy shares the node objects with its source, so that a change made
/// through a node shows in both. Every getter fails with Code::BadBootPath when the node it reads
/// is missing; out-parameters are written only on success.
class LoadOptions {
public:
  /// Active, no description, no nodes.
  LoadOptions() = default;

  /// Reads a load option and leaves the reader on the first byte after its file-path list.
  /// Bytes that the list's length counts after an end node and that are no node are kept as its
  /// tail, to be written back.
  Common::Error Fill(ByteReader& reader);
  /// Appends the load option, its list's length worked out from its nodes.
  void Serialize(ByteBuffer& buffer);

  /// What a boot entry must hold before it is written: a description, and where it names both a
  /// partition and a file, a path, a partition GUID or MBR signature, and the partition's fields.
  /// Code::BadLoadOption with the failure as its cause.
  Common::Error Verify() const;

  bool IsEmpty() const { return Nodes.empty(); }

  std::uint32_t GetAttributes() const { return Attributes; }
  const std::u16string& GetDescription() const { return Description; }
  Common::Error GetPath(std::u16string& path) const;
  Common::Error GetPartitionGUID(Common::Guid& guid) const;
  Common::Error GetPartitionStart(std::uint64_t& start) const;
  Common::Error GetPartitionSize(std::uint64_t& size) const;
  Common::Error GetNtSignature(std::uint32_t& signature) const;
  Common::Error GetPartitionNumber(std::uint32_t& number) const;
  /// DiskType::Mbr, DiskType::Gpt or DiskType::Unknown, by the partition's signature type.
  Common::Error GetDiskType(std::uint32_t& type) const;

  void SetDescription(std::u16string description) { Description = std::move(description); }
  /// Makes the file-path node where there is none.
  void SetPath(std::u16string path);
  // These make a GPT hard-drive node where there is none, and SetNtSignature an MBR one; an
  // existing node keeps its flavour.
  void SetPartitionGUID(const Common::Guid& guid);
  void SetNtSignature(std::uint32_t signature);
  void SetPartitionStart(std::uint64_t start);
  void SetPartitionSize(std::uint64_t size);
  void SetPartitionNumber(std::uint32_t number);

  /// Takes the partition of `source`: its hard-drive node's header and fields. Code::BadBootPath
  /// when it has none.
  Common::Error FixHardDriveDevicePathFromTemplate(const LoadOptions& source);

  /// Inserts before the first end node, or appends the node and an end node.
  void AddNode(std::shared_ptr<DevicePathNode> node);

private:
  std::shared_ptr<DevicePathNode> FindNode(std::uint8_t type, std::uint8_t subtype) const;
  HardDrivePathNode* FindHardDrive() const;
  HardDrivePathNode& GetOrCreateHardDrive(std::uint8_t flavour);
  FileDevicePathNode& GetOrCreateFileNode();

  std::uint32_t Attributes = 1;
  std::uint16_t FilePathListLength = 0;
  std::u16string Description;
  std::vector<std::shared_ptr<DevicePathNode>> Nodes;
  ByteBuffer PathListTail;
};

}  // namespace Uefi
