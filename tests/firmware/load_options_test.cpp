#include "firmware/load_options.h"

#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "firmware/boot_dump.h"
#include "firmware/error_codes.h"
#include "tests/firmware/root_fixture.h"

namespace {

using Testing::Bytes;

Uefi::ByteBuffer Buffer(std::string_view bytes) {
  return {bytes.begin(), bytes.end()};
}

std::string Text(const Uefi::ByteBuffer& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Partition 1 of a GPT disk, from block 2048 for 1000 blocks.
const std::string HardDriveNode =
    Bytes({0x04, 0x01, 0x2A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00,
           0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44,
           0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x02, 0x02});
// "\a.efi"
const std::string FileNode = Bytes({0x04, 0x04, 0x12, 0x00, 0x5C, 0x00, 0x61, 0x00, 0x2E, 0x00,
                                    0x65, 0x00, 0x66, 0x00, 0x69, 0x00, 0x00, 0x00});
const std::string EndNode = Bytes({0x7F, 0xFF, 0x04, 0x00});
// Active, a list of 64 bytes, "OS".
const std::string Head = Bytes({0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x4F, 0x00, 0x53, 0x00, 0, 0});
const std::string Option = Head + HardDriveNode + FileNode + EndNode;

struct Filled {
  Uefi::LoadOptions Options;
  Common::Error Error;
  std::int32_t Left = 0;
};

Filled Fill(std::string_view bytes) {
  const Uefi::ByteBuffer buffer = Buffer(bytes);
  Uefi::ByteReader reader(buffer);
  Filled filled;
  filled.Error = filled.Options.Fill(reader);
  filled.Left = reader.Remaining();
  return filled;
}

std::string Serialized(Uefi::LoadOptions& options) {
  Uefi::ByteBuffer buffer;
  options.Serialize(buffer);
  return Text(buffer);
}

TEST(LoadOptions, RoundTripAHardDriveFileAndEndNode) {
  Filled filled = Fill(Option + "AB");
  ASSERT_FALSE(filled.Error) << filled.Error;
  EXPECT_EQ(filled.Left, 2);  // the optional data is the entry's
  Uefi::LoadOptions& options = filled.Options;
  std::u16string path;
  Common::Guid guid;
  std::uint64_t start = 0;
  std::uint64_t size = 0;
  std::uint32_t number = 0;
  std::uint32_t type = 0;
  EXPECT_EQ(options.GetDescription(), u"OS");
  EXPECT_FALSE(options.GetPath(path));
  EXPECT_EQ(path, u"\\a.efi");
  EXPECT_FALSE(options.GetPartitionGUID(guid));
  EXPECT_EQ(Common::GuidToString(guid), "44332211-6655-8877-99AA-BBCCDDEEFF00");
  EXPECT_FALSE(options.GetPartitionStart(start));
  EXPECT_EQ(start, 2048u);
  EXPECT_FALSE(options.GetPartitionSize(size));
  EXPECT_EQ(size, 1000u);
  EXPECT_FALSE(options.GetPartitionNumber(number));
  EXPECT_EQ(number, 1u);
  EXPECT_FALSE(options.GetDiskType(type));
  EXPECT_EQ(type, Uefi::DiskType::Gpt);
  EXPECT_EQ(options.GetNtSignature(number).GetCode(), Uefi::Code::BadBootSignature);
  EXPECT_FALSE(options.Verify());
  EXPECT_EQ(Serialized(options), Option);
}

TEST(LoadOptions, DumpAsLinesEndingInCrLf) {
  Filled filled = Fill(Option);
  std::u16string text;
  Uefi::FormatLoadOptions(filled.Options, text);
  EXPECT_EQ(Common::Utf16ToUtf8(text),
            "Description: OS\r\n"
            "Path: \\a.efi\r\n"
            "GUID: 44332211-6655-8877-99AA-BBCCDDEEFF00\r\n"
            "Partition number: 1\r\n"
            "Begin: 2048\r\n"
            "Partition Size: 1000\r\n"
            "\r\n"
            "----------------\r\n"
            "\r\n");

  Uefi::LoadOptions mbr;
  mbr.SetDescription(u"Old");
  mbr.SetNtSignature(0xCAFE);
  mbr.SetPartitionNumber(0x10000);  // shown in 16 bits
  text.clear();
  Uefi::FormatLoadOptions(mbr, text);
  EXPECT_EQ(Common::Utf16ToUtf8(text),
            "Description: Old\r\nPath: Unknown\r\nGUID: Unknown\r\n"
            "Partition number: 0\r\nBegin: 0\r\nPartition Size: 0\r\n"
            "\r\n----------------\r\n\r\n");

  text.clear();
  Uefi::FormatLoadOptions(Uefi::LoadOptions(), text);
  EXPECT_EQ(Common::Utf16ToUtf8(text),
            "Description: \r\nPath: Unknown\r\nGUID: Unknown\r\n"
            "Partition number: Unknown\r\nBegin: Unknown\r\n"
            "Partition Size: Unknown\r\n\r\n----------------\r\n\r\n");
}

TEST(LoadOptions, AreBuiltNodeByNodeBeforeTheEndNode) {
  Uefi::LoadOptions options;
  EXPECT_EQ(Serialized(options), Bytes({1, 0, 0, 0, 0, 0, 0, 0}));

  options.SetPath(u"\\x");
  EXPECT_EQ(Serialized(options),
            Bytes({1, 0, 0, 0, 14, 0, 0, 0, 4, 4, 10, 0, '\\', 0, 'x', 0, 0, 0, 0x7F, 0xFF, 4, 0}));

  Uefi::LoadOptions gpt;
  gpt.SetDescription(u"OS");
  gpt.SetPartitionGUID(Common::MakeGuid("44332211-6655-8877-99AA-BBCCDDEEFF00"));
  gpt.SetPartitionStart(2048);
  gpt.SetPartitionSize(1000);
  gpt.SetPartitionNumber(1);
  gpt.SetPath(u"\\a.efi");
  EXPECT_EQ(Serialized(gpt), Option);
}

TEST(LoadOptions, TakeThePartitionOfAnother) {
  Uefi::LoadOptions source = Fill(Option).Options;
  Uefi::LoadOptions target;
  target.SetDescription(u"OS");
  target.SetPath(u"\\a.efi");
  EXPECT_EQ(target.FixHardDriveDevicePathFromTemplate(Uefi::LoadOptions()).GetCode(),
            Uefi::Code::BadBootPath);
  ASSERT_FALSE(target.FixHardDriveDevicePathFromTemplate(source));
  // The node goes before the end node, after the file.
  EXPECT_EQ(Serialized(target), Head + FileNode + HardDriveNode + EndNode);
  target.SetNtSignature(1);  // a GPT node stays one
  std::uint32_t type = 0;
  EXPECT_FALSE(target.GetDiskType(type));
  EXPECT_EQ(type, Uefi::DiskType::Gpt);
}

TEST(LoadOptions, AreVerifiedBeforeTheyAreWritten) {
  Uefi::LoadOptions fileOnly;
  fileOnly.SetPath(u"\\a.efi");
  EXPECT_EQ(fileOnly.Verify().GetCode(), Uefi::Code::BadLoadOption);  // no description
  fileOnly.SetDescription(u"OS");
  EXPECT_FALSE(fileOnly.Verify());

  Uefi::LoadOptions zeroGuid;
  zeroGuid.SetDescription(u"OS");
  zeroGuid.SetPartitionGUID({});
  zeroGuid.SetPath(u"\\a.efi");
  const Common::Error error = zeroGuid.Verify();
  EXPECT_EQ(error.GetCode(), Uefi::Code::BadLoadOption);
  EXPECT_EQ(error.GetNested().GetCode(), Uefi::Code::BadBootSignature);

  Uefi::LoadOptions emptyPath;
  emptyPath.SetDescription(u"OS");
  emptyPath.SetNtSignature(0);  // a zero signature passes
  emptyPath.SetPath(u"");
  EXPECT_EQ(emptyPath.Verify().GetCode(), Uefi::Code::BadLoadOption);
  emptyPath.SetPath(u"\\b");
  EXPECT_FALSE(emptyPath.Verify());
}

TEST(LoadOptions, RefuseWhatDoesNotRead) {
  const struct {
    const char* What;
    std::string Bytes;
    Common::ErrorCode Code;
  } cases[] = {
      {"three bytes", Bytes({1, 0, 0}), Uefi::Code::BadLoadOption},
      {"no list length", Bytes({1, 0, 0, 0, 4}), Uefi::Code::BadLoadOption},
      {"no NUL in the description", Bytes({1, 0, 0, 0, 4, 0, 'A', 0}), Uefi::Code::BadLoadOption},
      {"nodes past the list's length", Bytes({1, 0, 0, 0, 20, 0, 0, 0}) + HardDriveNode,
       Uefi::Code::BadBootPath},
      {"a first node cut short", Bytes({1, 0, 0, 0, 64, 0, 0, 0}) + HardDriveNode.substr(0, 30),
       Uefi::Code::BadLoadOption},
  };
  for (const auto& each : cases)
    EXPECT_EQ(Fill(each.Bytes).Error.GetCode(), each.Code) << each.What;
}

TEST(LoadOptions, KeepBytesAfterTheEndNodeAsTheListsTail) {
  const std::string tail = Bytes({0x01, 0x02});  // too short for a node
  const std::string bytes = Bytes({1, 0, 0, 0, 24, 0, 0, 0}) + FileNode + EndNode + tail;
  Filled filled = Fill(bytes + "Z");
  ASSERT_FALSE(filled.Error);
  EXPECT_EQ(filled.Left, 1);
  EXPECT_EQ(Serialized(filled.Options), bytes);

  // A list's length beyond the buffer leaves what follows the end node to the caller.
  Filled beyond = Fill(Bytes({1, 0, 0, 0, 40, 0, 0, 0}) + FileNode + EndNode + tail);
  ASSERT_FALSE(beyond.Error);
  EXPECT_EQ(beyond.Left, 2);
}

std::string Node(std::string_view bytes) {
  const Uefi::ByteBuffer buffer = Buffer(bytes);
  Uefi::ByteReader reader(buffer);
  std::shared_ptr<Uefi::DevicePathNode> node;
  if (auto error = Uefi::GetEfiDevicePathNode(reader, node))
    return "error " + Common::Utf16ToUtf8(Common::ToHexText(error.GetCode()));
  Uefi::ByteBuffer written;
  node->AppendTo(written);
  return Text(written) + "|" + std::to_string(reader.Remaining());
}

TEST(DevicePathNodes, AreReadAndWrittenBack) {
  std::string longDrive = HardDriveNode + Bytes({9, 9});
  longDrive[2] = 44;
  std::string shortDrive = HardDriveNode;
  shortDrive[2] = 41;
  std::string longEnd = Bytes({0x7F, 0xFF, 0x06, 0x00, 9, 9});
  const std::string vendor = Bytes({0x01, 0x04, 0x14, 0x00}) + std::string(16, '\x5A');
  const struct {
    const char* What;
    std::string Bytes;
    std::string Expected;
  } cases[] = {
      {"a hard drive", HardDriveNode + "x", HardDriveNode + "|1"},
      {"a hard drive declared 41 bytes long", shortDrive, "error 0x12f000d"},
      {"a hard drive declared longer, read past", longDrive + "x",
       longDrive.substr(0, 42) + Bytes({0, 0}) + "|1"},
      {"an end node declared longer, read past", longEnd, Bytes({0x7F, 0xFF, 6, 0, 0, 0}) + "|0"},
      {"a file of only a NUL", Bytes({4, 4, 6, 0, 0, 0}), Bytes({4, 4, 6, 0, 0, 0}) + "|0"},
      {"a file with bytes after its NUL", Bytes({4, 4, 10, 0, 'a', 0, 0, 0, 7, 7}),
       Bytes({4, 4, 10, 0, 'a', 0, 0, 0, 0, 0}) + "|0"},
      {"a file without a NUL", Bytes({4, 4, 8, 0, 'a', 0, 'b', 0}), "error 0x12f000d"},
      {"a vendor node", vendor, vendor + "|0"},
      {"the end node", EndNode + "x", EndNode + "|1"},
      {"a length beyond the bytes", Bytes({4, 4, 8, 0, 0, 0}), "error 0x12f000d"},
      {"three bytes", Bytes({0x7F, 0xFF, 4}), "error 0x12f000d"},
  };
  for (const auto& each : cases)
    EXPECT_EQ(Node(each.Bytes), each.Expected) << each.What;
}

}  // namespace
