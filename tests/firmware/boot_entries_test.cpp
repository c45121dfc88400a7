#include "firmware/boot_entries.h"

#include "base/common/text_conversion.h"
#include "firmware/boot_dump.h"
#include "firmware/boot_enumerator.h"
#include "firmware/error_codes.h"
#include "tests/firmware/root_fixture.h"

namespace {

using namespace Testing;

const std::string Attributes = Bytes({7, 0, 0, 0});
// Active, "A", a file node "\b" and the end node.
const std::string FileOption =
    Bytes({1, 0, 0, 0, 14, 0, 'A', 0, 0, 0, 4, 4, 10, 0, '\\', 0, 'b', 0, 0, 0, 0x7F, 0xFF, 4, 0});

class BootEntries : public RootFixture {
protected:
  void SetUp() override { MountEfivarfs(); }

  std::shared_ptr<Uefi::BootOrder> Order() {
    std::shared_ptr<Uefi::BootOrder> order;
    EXPECT_FALSE(Uefi::CreateBootOrder(Machine(), order));
    return order;
  }

  std::u16string Text(Uefi::BootOrder& order) {
    std::u16string text;
    EXPECT_FALSE(order.ToString(text));
    return text;
  }

  std::uint16_t NewNumber(Uefi::BootOrder& order) {
    std::shared_ptr<Uefi::BootEntry> entry;
    EXPECT_FALSE(order.CreateNew(entry));
    return entry ? entry->GetNumber() : 0xFFFF;
  }
};

TEST_F(BootEntries, InsertingAListedEntryMovesIt) {
  WriteEfivarfs("BootOrder", Attributes + Bytes({1, 0, 2, 0, 3, 0}));
  auto order = Order();
  EXPECT_EQ(Text(*order), u"(1 2 3 )");
  ASSERT_FALSE(order->Insert(order->Begin(), Uefi::MakeBootEntry(Machine(), 3)));
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({7, 0, 0, 0, 3, 0, 1, 0, 2, 0}));
  EXPECT_EQ(Text(*order), u"(3 1 2 )");

  order->Erase(order->Begin());  // the list alone
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({7, 0, 0, 0, 3, 0, 1, 0, 2, 0}));
  ASSERT_FALSE(order->Remove(*Uefi::MakeBootEntry(Machine(), 1)));
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({7, 0, 0, 0, 2, 0}));
  ASSERT_FALSE(order->Remove(*Uefi::MakeBootEntry(Machine(), 2)));
  EXPECT_FALSE(HasEfivarfs("BootOrder"));  // empty, so deleted
}

TEST_F(BootEntries, AMissingOrderIsEmptyAndIsCreatedOnInsert) {
  auto order = Order();
  EXPECT_EQ(Text(*order), u"()");
  EXPECT_EQ(NewNumber(*order), 0);
  ASSERT_FALSE(order->Insert(order->End(), Uefi::MakeBootEntry(Machine(), 0x10)));
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({7, 0, 0, 0, 0x10, 0}));
}

TEST_F(BootEntries, AnOrderThatWasNotLoadedKeepsItsEntriesOnInsert) {
  WriteEfivarfs("BootOrder", Attributes + Bytes({1, 0, 2, 0, 3, 0}));
  Uefi::BootOrder order(Machine());
  ASSERT_FALSE(order.Insert(order.End(), Uefi::MakeBootEntry(Machine(), 9)));
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({7, 0, 0, 0, 1, 0, 2, 0, 3, 0, 9, 0}));
  ASSERT_FALSE(order.Insert(order.Begin(), Uefi::MakeBootEntry(Machine(), 2)));
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({7, 0, 0, 0, 2, 0, 1, 0, 3, 0, 9, 0}));
}

TEST_F(BootEntries, OrderIgnoresAnOddByteAndOffersTheLowestFreeNumber) {
  WriteEfivarfs("BootOrder", Attributes + Bytes({0, 0, 1, 0, 3, 0, 9}));
  auto order = Order();
  EXPECT_EQ(Text(*order), u"(0 1 3 )");
  EXPECT_EQ(NewNumber(*order), 2);
}

TEST_F(BootEntries, AnOrderThatCannotBeReadIsNeverWritten) {
  WriteEfivarfs("BootOrder", Bytes({7, 0}));
  Uefi::BootOrder order(Machine());
  EXPECT_EQ(order.Load().GetCode(), Uefi::Code::BadSize);
  EXPECT_EQ(order.Remove(*Uefi::MakeBootEntry(Machine(), 1)).GetCode(), Uefi::Code::BadSize);
  EXPECT_EQ(order.Insert(order.End(), Uefi::MakeBootEntry(Machine(), 9)).GetCode(),
            Uefi::Code::BadSize);
  std::shared_ptr<Uefi::BootEntry> entry;
  const Common::Error error = order.CreateNew(entry);
  EXPECT_EQ(error.GetCode(), Uefi::Code::CannotLoadOrder);
  EXPECT_EQ(error.GetNested().GetCode(), Uefi::Code::BadSize);
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({7, 0}));
}

TEST_F(BootEntries, AreReadWithTheirOptionalDataAndWrittenBackUnderTheirName) {
  WriteEfivarfs("Boot000a", Attributes + FileOption + "opt");
  auto entry = Uefi::MakeBootEntry(Machine(), 10);
  ASSERT_TRUE(entry->Exists());
  Uefi::ByteBuffer optional;
  ASSERT_FALSE(entry->GetOptionalData(optional));
  EXPECT_EQ(ToBytes(optional), "opt");
  std::shared_ptr<Uefi::LoadOptions> options;
  ASSERT_FALSE(entry->GetLoadOptions(options));
  options->SetDescription(u"B");  // the entry's own
  ASSERT_FALSE(entry->Commit());
  std::string changed = FileOption;
  changed[6] = 'B';
  EXPECT_EQ(ReadEfivarfs("Boot000a"), Attributes + changed + "opt");
  EXPECT_FALSE(HasEfivarfs("Boot000A"));

  auto fresh = Uefi::MakeBootEntry(Machine(), 11);
  EXPECT_FALSE(fresh->Exists());
  ASSERT_FALSE(fresh->SetLoadOptions(*options));
  ASSERT_FALSE(fresh->Commit());
  EXPECT_EQ(ReadEfivarfs("Boot000B"), Attributes + changed);
}

TEST_F(BootEntries, FindTheirOtherSpelling) {
  WriteEfivarfs("Boot000A", Attributes + FileOption);
  WriteEfivarfs("Boot000a", Attributes + FileOption);
  const auto variants = Uefi::MakeBootEntry(Machine(), 10)->FindCaseVariants();
  ASSERT_EQ(variants.size(), 1u);
  Uefi::ByteBuffer data;
  ASSERT_FALSE(variants[0]->Delete());
  EXPECT_FALSE(HasEfivarfs("Boot000a"));
  EXPECT_TRUE(HasEfivarfs("Boot000A"));
  EXPECT_TRUE(Uefi::MakeBootEntry(Machine(), 1)->FindCaseVariants().empty());
}

TEST_F(BootEntries, CommitNothingThatFailsVerification) {
  auto entry = Uefi::MakeBootEntry(Machine(), 1);
  Uefi::LoadOptions nameless;
  nameless.SetPath(u"\\b");
  ASSERT_FALSE(entry->SetLoadOptions(nameless));
  const Common::Error error = entry->Commit();
  EXPECT_EQ(error.GetCode(), Uefi::Code::BadLoadOption);
  EXPECT_EQ(error.GetNested().GetCode(), Uefi::Code::BadLoadOption);
  EXPECT_FALSE(HasEfivarfs("Boot0001"));

  // Options set on a new entry stay until it is written.
  std::shared_ptr<Uefi::LoadOptions> options;
  ASSERT_FALSE(entry->GetLoadOptions(options));
  options->SetDescription(u"A");
  ASSERT_FALSE(entry->Commit());
  EXPECT_EQ(ReadEfivarfs("Boot0001"),
            Bytes({7, 0, 0,  0, 1,    0, 0,   0, 14, 0, 'A',  0,    0, 0,
                   4, 4, 10, 0, '\\', 0, 'b', 0, 0,  0, 0x7F, 0xFF, 4, 0}));
}

TEST_F(BootEntries, CloneOnlyIntoAnEntryThatExists) {
  WriteEfivarfs("Boot0001", Attributes + FileOption + "x");
  WriteEfivarfs("Boot0002", Attributes + Bytes({1, 0, 0, 0, 0, 0, 'C', 0, 0, 0}));
  auto source = Uefi::MakeBootEntry(Machine(), 1);
  EXPECT_EQ(Uefi::MakeBootEntry(Machine(), 5)->CloneData(*source).GetCode(),
            Uefi::Code::CannotClone);
  auto target = Uefi::MakeBootEntry(Machine(), 2);
  ASSERT_FALSE(target->CloneData(*source));
  ASSERT_FALSE(target->Commit());
  EXPECT_EQ(ReadEfivarfs("Boot0002"), Attributes + FileOption + "x");
}

TEST_F(BootEntries, ThatCannotBeReadStillExist) {
  WriteEfivarfs("Boot0001", Bytes({7, 0}));
  WriteEfivarfs("Boot0002", Attributes + Bytes({1, 0, 0, 0, 40, 0, 0, 0}) + Bytes({0x7F, 0xFF}));
  for (const std::uint16_t number : {1, 2}) {
    auto entry = Uefi::MakeBootEntry(Machine(), number);
    EXPECT_TRUE(entry->Exists()) << number;
    EXPECT_TRUE(entry->Obtain()) << number;
    EXPECT_TRUE(entry->Commit()) << number;
  }
  EXPECT_EQ(ReadEfivarfs("Boot0001"), Bytes({7, 0}));
}

TEST_F(BootEntries, DumpWithTheirNumberAndBytes) {
  WriteEfivarfs("Boot0003", Attributes + FileOption + Bytes({1}));
  std::u16string text;
  ASSERT_FALSE(Uefi::MakeBootEntry(Machine(), 3)->Dump(text));
  EXPECT_EQ(Common::Utf16ToUtf8(text),
            "---- 3 ----\r\n"
            "Description: A\r\nPath: \\b\r\nGUID: Unknown\r\nPartition number: Unknown\r\n"
            "Begin: Unknown\r\nPartition Size: Unknown\r\n\r\n----------------\r\n\r\n"
            "Hex dump\r\n"
            "01 00 00 00 0E 00 41 00 00 00 04 04 0A 00 5C 00 62 00 00 00 7F FF 04 00 01 \r\n");

  text.clear();
  EXPECT_EQ(Uefi::MakeBootEntry(Machine(), 4)->Dump(text).GetCode(), Uefi::Code::NotFound);
  // The missing entry's load option is empty; the dump ends where its bytes would be.
  EXPECT_EQ(Common::Utf16ToUtf8(text),
            "---- 4 ----\r\nDescription: \r\nPath: Unknown\r\nGUID: Unknown\r\n"
            "Partition number: Unknown\r\nBegin: Unknown\r\nPartition Size: Unknown\r\n\r\n"
            "----------------\r\n\r\n");
}

TEST_F(BootEntries, AreAllFoundByTheEnumerator) {
  for (const char* name : {"Boot0000", "Boot0003", "Boot0001"})
    WriteEfivarfs(name, Attributes + FileOption);
  WriteEfivarfs("BootOrder", Attributes + Bytes({3, 0}));
  WriteEfivarfs("BootNext", Attributes + Bytes({3, 0}));
  std::filesystem::create_directories(Root / std::string(EfivarsPath) + "/Boot0002" +
                                      std::string(GlobalSuffix));

  std::shared_ptr<Uefi::BootEntriesEnumerator> enumerator;
  ASSERT_FALSE(Uefi::CreateBootEntriesEnumerator(Machine(), enumerator));
  std::vector<std::uint16_t> numbers;
  for (auto at = enumerator->Begin(); at != enumerator->End(); ++at)
    numbers.push_back((*at)->GetNumber());
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::uint16_t>{0, 1, 3}));
  std::shared_ptr<Uefi::BootEntry> entry;
  ASSERT_FALSE(enumerator->CreateNew(entry));
  EXPECT_EQ(entry->GetNumber(), 2);
  EXPECT_EQ(NewNumber(*Order()), 0);
}

TEST(BootEnumerator, NeedsUsableBootVariables) {
  TemporaryFolder root;
  Uefi::Firmware firmware(FromNativeName(root.Path()));
  std::shared_ptr<Uefi::BootEntriesEnumerator> enumerator;
  const Common::Error error = Uefi::CreateBootEntriesEnumerator(firmware, enumerator);
  EXPECT_EQ(error.GetCode(), Uefi::Code::NotImplemented);
  ASSERT_TRUE(enumerator);
  EXPECT_EQ(enumerator->Begin(), enumerator->End());
}

class SysfsBootEntries : public RootFixture {
protected:
  void SetUp() override {
    MakeSysfs();
    WriteRawVar("Boot0001", MakeRecord(true, u"Boot0001", FileOption, 7));
    Root.Write(std::string(VarsPath) + "/Boot0002" + std::string(GlobalSuffix), "a plain file");
  }
};

TEST_F(SysfsBootEntries, AreListedFromFoldersAndCreatedThroughNewVar) {
  std::shared_ptr<Uefi::BootEntriesEnumerator> enumerator;
  ASSERT_FALSE(Uefi::CreateBootEntriesEnumerator(Machine(), enumerator));
  std::u16string text;
  ASSERT_FALSE(enumerator->ToString(text));
  EXPECT_EQ(text, u"(1 )");

  std::shared_ptr<Uefi::BootEntry> entry;
  ASSERT_FALSE(enumerator->CreateNew(entry));
  ASSERT_EQ(entry->GetNumber(), 0);
  EXPECT_EQ(entry->CloneData(*Uefi::MakeBootEntry(Machine(), 1)).GetCode(),
            Uefi::Code::CannotClone);
  Uefi::LoadOptions options;
  options.SetDescription(u"A");
  options.SetPath(u"\\b");
  ASSERT_FALSE(entry->SetLoadOptions(options));
  ASSERT_FALSE(entry->Commit());
  EXPECT_EQ(ReadVars("new_var"), MakeRecord(true, u"Boot0000", FileOption, 7));

  std::shared_ptr<Uefi::BootOrder> order;
  ASSERT_FALSE(Uefi::CreateBootOrder(Machine(), order));
  ASSERT_FALSE(order->Insert(order->Begin(), entry));
  EXPECT_EQ(ReadVars("new_var"), MakeRecord(true, u"BootOrder", Bytes({0, 0}), 7));
}

}  // namespace
