#include "firmware/load_options.h"

#include <algorithm>

#include "base/common/little_endian.h"
#include "firmware/error_codes.h"
#include "firmware/sysfs_record.h"
#include "messages/uefi_bootvars.h"

namespace Uefi {
namespace {

Common::Error BadPath(Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  return Common::Error(Code::BadBootPath, Msg::IncorrectBootPath, where);
}

Common::Error BadSignature(Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  return Common::Error(Code::BadBootSignature, Msg::IncorrectBootSignature, where);
}

Common::Error Unverified(Common::Error cause,
                         Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  return Common::Error(Code::BadLoadOption, where).SetNested(std::move(cause));
}

}  // namespace

Common::Error LoadOptions::Fill(ByteReader& reader) {
  PathListTail.clear();
  Nodes.clear();
  if (reader.Remaining() < 4)
    return Common::Error(Code::BadLoadOption);
  Attributes = Common::LoadLittleEndian<std::uint32_t>(reader.Position());
  reader.Skip(4);
  if (reader.Remaining() < 2)
    return Common::Error(Code::BadLoadOption);
  FilePathListLength = Common::LoadLittleEndian<std::uint16_t>(reader.Position());
  reader.Skip(2);
  if (!reader.ReadUtf16String(Description))
    return Common::Error(Code::BadLoadOption);

  std::int32_t left = FilePathListLength;
  while (left > 0) {
    const std::uint8_t* before = reader.Position();
    std::shared_ptr<DevicePathNode> node;
    if (auto error = GetEfiDevicePathNode(reader, node)) {
      if (Nodes.empty() || Nodes.back()->GetHeader().Type != NodeType::End)
        return error;
      reader.MoveTo(before);
      if (reader.Remaining() >= left) {
        PathListTail.assign(before, before + left);
        reader.Skip(static_cast<std::size_t>(left));
      }
      return {};
    }
    left -= node->GetLength();
    Nodes.push_back(std::move(node));
    if (left < 0)
      return BadPath();
  }
  return {};
}

void LoadOptions::Serialize(ByteBuffer& buffer) {
  std::size_t length = PathListTail.size();
  for (const auto& node : Nodes)
    length += node->GetLength();
  FilePathListLength = static_cast<std::uint16_t>(length);
  Common::AppendLittleEndian(buffer, Attributes);
  Common::AppendLittleEndian(buffer, FilePathListLength);
  AppendUtf16String(buffer, Description);
  for (const auto& node : Nodes)
    node->AppendTo(buffer);
  buffer.insert(buffer.end(), PathListTail.begin(), PathListTail.end());
}

Common::Error LoadOptions::Verify() const {
  if (Description.empty())
    return Common::Error(Code::BadLoadOption);
  if (!FindHardDrive() || !FindNode(NodeType::Media, NodeSubtype::FilePath))
    return {};
  std::u16string path;
  if (auto error = GetPath(path))
    return Unverified(error);
  if (path.empty())
    return Common::Error(Code::BadLoadOption);
  Common::Guid guid;
  const Common::Error noGuid = GetPartitionGUID(guid);
  if (noGuid || guid.IsNull()) {
    std::uint32_t signature = 0;
    if (auto error = GetNtSignature(signature))
      return Unverified(error);
  }
  // With a hard-drive node these cannot fail today; asking them keeps the check whole.
  std::uint64_t value = 0;
  std::uint32_t number = 0;
  for (auto error : {GetPartitionStart(value), GetPartitionSize(value), GetPartitionNumber(number),
                     GetDiskType(number)})
    if (error)
      return Unverified(error);
  return {};
}

std::shared_ptr<DevicePathNode> LoadOptions::FindNode(std::uint8_t type,
                                                      std::uint8_t subtype) const {
  const auto found = std::find_if(Nodes.begin(), Nodes.end(), [&](const auto& node) {
    return node->GetHeader().Type == type && node->GetHeader().Subtype == subtype;
  });
  return found == Nodes.end() ? nullptr : *found;
}

HardDrivePathNode* LoadOptions::FindHardDrive() const {
  return static_cast<HardDrivePathNode*>(FindNode(NodeType::Media, NodeSubtype::HardDrive).get());
}

HardDrivePathNode& LoadOptions::GetOrCreateHardDrive(std::uint8_t flavour) {
  if (auto* node = FindHardDrive())
    return *node;
  auto node = std::make_shared<HardDrivePathNode>(flavour);
  HardDrivePathNode& created = *node;
  AddNode(std::move(node));
  return created;
}

FileDevicePathNode& LoadOptions::GetOrCreateFileNode() {
  if (auto found = FindNode(NodeType::Media, NodeSubtype::FilePath))
    return static_cast<FileDevicePathNode&>(*found);
  auto node = std::make_shared<FileDevicePathNode>(
      NodeHeader{NodeType::Media, NodeSubtype::FilePath, 6}, std::u16string());
  FileDevicePathNode& created = *node;
  AddNode(std::move(node));
  return created;
}

void LoadOptions::AddNode(std::shared_ptr<DevicePathNode> node) {
  const auto end = std::find_if(Nodes.begin(), Nodes.end(), [](const auto& each) {
    return each->GetHeader().Type == NodeType::End;
  });
  if (end != Nodes.end()) {
    Nodes.insert(end, std::move(node));
    return;
  }
  Nodes.push_back(std::move(node));
  Nodes.push_back(std::make_shared<EndDevicePathNode>(
      NodeHeader{NodeType::End, NodeSubtype::EndEntirePath, EndNodeSize}));
}

Common::Error LoadOptions::GetPath(std::u16string& path) const {
  const auto node = FindNode(NodeType::Media, NodeSubtype::FilePath);
  if (!node)
    return BadPath();
  path = static_cast<const FileDevicePathNode&>(*node).GetPath();
  return {};
}

Common::Error LoadOptions::GetDiskType(std::uint32_t& type) const {
  const auto* node = FindHardDrive();
  if (!node)
    return BadPath();
  switch (node->GetSignatureType()) {
    case HardDrivePathNode::SignatureMbr:
      type = DiskType::Mbr;
      break;
    case HardDrivePathNode::SignatureGuid:
      type = DiskType::Gpt;
      break;
    default:
      type = DiskType::Unknown;
  }
  return {};
}

Common::Error LoadOptions::GetPartitionGUID(Common::Guid& guid) const {
  std::uint32_t type = 0;
  if (auto error = GetDiskType(type))
    return error;
  if (type != DiskType::Gpt)
    return BadSignature();
  guid = ReadGuid(FindHardDrive()->GetSignature().data());
  return {};
}

Common::Error LoadOptions::GetNtSignature(std::uint32_t& signature) const {
  std::uint32_t type = 0;
  if (auto error = GetDiskType(type))
    return error;
  if (type != DiskType::Mbr)
    return BadSignature();
  signature = Common::LoadLittleEndian<std::uint32_t>(FindHardDrive()->GetSignature().data());
  return {};
}

Common::Error LoadOptions::GetPartitionStart(std::uint64_t& start) const {
  const auto* node = FindHardDrive();
  if (!node)
    return BadPath();
  start = node->GetPartitionStart();
  return {};
}

Common::Error LoadOptions::GetPartitionSize(std::uint64_t& size) const {
  const auto* node = FindHardDrive();
  if (!node)
    return BadPath();
  size = node->GetPartitionSize();
  return {};
}

Common::Error LoadOptions::GetPartitionNumber(std::uint32_t& number) const {
  const auto* node = FindHardDrive();
  if (!node)
    return BadPath();
  number = node->GetPartitionNumber();
  return {};
}

void LoadOptions::SetPath(std::u16string path) {
  GetOrCreateFileNode().SetPath(std::move(path));
}

void LoadOptions::SetPartitionGUID(const Common::Guid& guid) {
  std::array<std::uint8_t, 16> bytes{};
  CopyGuid(guid, bytes.data());
  GetOrCreateHardDrive(HardDrivePathNode::FormatGpt).SetSignature(bytes);
}

void LoadOptions::SetNtSignature(std::uint32_t signature) {
  ByteBuffer bytes;
  Common::AppendLittleEndian(bytes, signature);
  GetOrCreateHardDrive(HardDrivePathNode::FormatMbr).SetSignature(bytes);
}

void LoadOptions::SetPartitionStart(std::uint64_t start) {
  GetOrCreateHardDrive(HardDrivePathNode::FormatGpt).SetPartitionStart(start);
}

void LoadOptions::SetPartitionSize(std::uint64_t size) {
  GetOrCreateHardDrive(HardDrivePathNode::FormatGpt).SetPartitionSize(size);
}

void LoadOptions::SetPartitionNumber(std::uint32_t number) {
  GetOrCreateHardDrive(HardDrivePathNode::FormatGpt).SetPartitionNumber(number);
}

Common::Error LoadOptions::FixHardDriveDevicePathFromTemplate(const LoadOptions& source) {
  const auto* model = source.FindHardDrive();
  if (!model)
    return BadPath();
  if (auto* own = FindHardDrive()) {
    own->CopyFrom(*model);
    return {};
  }
  auto node = std::make_shared<HardDrivePathNode>(HardDrivePathNode::FormatGpt);
  node->CopyFrom(*model);
  AddNode(std::move(node));
  return {};
}

}  // namespace Uefi
