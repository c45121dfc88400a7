#include "firmware/variable.h"

#include <sys/stat.h>

#include "base/common/text_conversion.h"
#include "firmware/boot_entries.h"
#include "firmware/error_codes.h"
#include "tests/firmware/root_fixture.h"

namespace {

using namespace Testing;

std::shared_ptr<Uefi::Variable> Global(Uefi::Firmware& firmware, std::u16string name,
                                       std::uint32_t attributes = Uefi::DefaultAttributes) {
  return Uefi::CreateVariable(firmware, Uefi::EfiGlobalVariableGuid, std::move(name), attributes);
}

std::vector<std::uint8_t> Data(std::string_view bytes) {
  return {bytes.begin(), bytes.end()};
}

class Availability : public RootFixture {};

TEST_F(Availability, FollowsTheKernelInterfaceAndTheBootOrder) {
  EXPECT_FALSE(Uefi::IsUefiBootAvailableOn(Machine()));
}

TEST_F(Availability, HoldsForEfivarfsWithoutBootOrder) {
  MountEfivarfs();
  EXPECT_TRUE(Uefi::IsUefiBootAvailableOn(Machine()));
}

TEST_F(Availability, FailsForAnUnreadableBootOrder) {
  MountEfivarfs();
  WriteEfivarfs("BootOrder", Bytes({7, 0, 0}));
  EXPECT_FALSE(Uefi::IsUefiBootAvailableOn(Machine()));
}

TEST_F(Availability, NeedsARecordOfAKnownSizeOnSysfs) {
  MakeSysfs();
  EXPECT_FALSE(Uefi::IsUefiBootAvailableOn(Machine()));  // no layout, and it stays unknown
  WriteRawVar("Boot0000", MakeRecord(false, u"Boot0000", "x", 7));
  EXPECT_FALSE(Uefi::IsUefiBootAvailableOn(Machine()));
  EXPECT_TRUE(
      Uefi::IsUefiBootAvailableOn(*std::make_unique<Uefi::Firmware>(FromNativeName(Root.Path()))));
}

TEST_F(Availability, PrefersEfivarfsWhereSysfsIsThereToo) {
  MountEfivarfs();
  MakeSysfs();
  WriteEfivarfs("BootOrder", Bytes({7, 0, 0, 0, 1, 0}));
  WriteRawVar("BootOrder", MakeRecord(true, u"BootOrder", Bytes({2, 0}), 7));
  auto order = Global(Machine(), u"BootOrder");
  ASSERT_FALSE(order->Obtain()) << order->Obtain();
  EXPECT_EQ(ToBytes(order->GetData()), Bytes({1, 0}));
}

TEST(VariableNames, AreNameDashLowerCaseGuid) {
  EXPECT_EQ(Uefi::MakeVariableEntryName(u"BootOrder", Uefi::EfiGlobalVariableGuid),
            u"BootOrder-8be4df61-93ca-11d2-aa0d-00e098032b8c");
  EXPECT_EQ(Common::GuidToString(Uefi::EfiGlobalVariableGuid),
            "8BE4DF61-93CA-11D2-AA0D-00E098032B8C");
}

TEST(VariableNames, GiveBootNumbers) {
  const struct {
    std::u16string_view Name;
    std::optional<std::uint16_t> Number;
  } cases[] = {
      {u"Boot0001-8be4df61-93ca-11d2-aa0d-00e098032b8c", 1},
      {u"Boot000A", 10},
      {u"Boot000a", 10},
      {u"BootFFFF", 0xFFFF},
      {u"Boot12", 0x12},
      {u"BootOrder-8be4df61-93ca-11d2-aa0d-00e098032b8c", std::nullopt},
      {u"BootNext", std::nullopt},
      {u"Boot", std::nullopt},
      {u"Boot1-8b", std::nullopt},
      {u"Driver0001", std::nullopt},
  };
  for (const auto& each : cases)
    EXPECT_EQ(Uefi::ParseBootNumber(each.Name), each.Number) << Common::Utf16ToUtf8(each.Name);
}

class Efivarfs : public RootFixture {
protected:
  void SetUp() override { MountEfivarfs(); }
};

TEST_F(Efivarfs, ReadsTheAttributesAndTheData) {
  WriteEfivarfs("Boot0001", Bytes({0x07, 0x00, 0x00, 0x80, 0xAA, 0xBB}));
  auto variable = Global(Machine(), u"Boot0001", 0);
  ASSERT_FALSE(variable->Obtain());
  EXPECT_EQ(variable->GetAttributes(), 0x80000007u);
  EXPECT_EQ(ToBytes(variable->GetData()), Bytes({0xAA, 0xBB}));

  // Obtained once: the file is not read again.
  WriteEfivarfs("Boot0001", Bytes({0x07, 0x00, 0x00, 0x00}));
  ASSERT_FALSE(variable->Obtain());
  EXPECT_EQ(ToBytes(variable->GetData()), Bytes({0xAA, 0xBB}));
}

TEST_F(Efivarfs, CreatesANewVariableWithItsAttributesInOneFile) {
  auto variable = Global(Machine(), u"Boot0002");
  EXPECT_EQ(variable->Obtain().GetCode(), Uefi::Code::NotFound);
  EXPECT_EQ(variable->Obtain().GetText(),
            u"Cannot find boot entry 'Boot0002-8be4df61-93ca-11d2-aa0d-00e098032b8c'.");
  EXPECT_FALSE(Uefi::VariableExists(*variable));

  ASSERT_FALSE(Uefi::WriteVariableBytes(*variable, Data(Bytes({1, 2, 3}))));
  EXPECT_EQ(ReadEfivarfs("Boot0002"), Bytes({0x07, 0x00, 0x00, 0x00, 1, 2, 3}));
  struct stat status {};
  stat((Root / std::string(EfivarsPath) + "/Boot0002" + std::string(GlobalSuffix)).c_str(),
       &status);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(Efivarfs, RewritesAnExistingVariableWithTheAttributesItHeld) {
  WriteEfivarfs("BootOrder", Bytes({0x06, 0x00, 0x00, 0x00, 1, 0, 2, 0}));
  auto variable = Global(Machine(), u"BootOrder", 0);
  std::span<const std::uint8_t> bytes;
  ASSERT_FALSE(Uefi::ReadVariableBytes(*variable, bytes));
  EXPECT_EQ(bytes.size(), 4u);
  ASSERT_FALSE(Uefi::WriteVariableBytes(*variable, Data(Bytes({9, 0}))));
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({0x06, 0x00, 0x00, 0x00, 9, 0}));

  // Also when the data is given without reading the variable first.
  auto unread = Global(Machine(), u"BootOrder");
  ASSERT_FALSE(Uefi::WriteVariableBytes(*unread, Data(Bytes({8, 0}))));
  EXPECT_EQ(ReadEfivarfs("BootOrder"), Bytes({0x06, 0x00, 0x00, 0x00, 8, 0}));
}

TEST_F(Efivarfs, RemovesTheFileForEmptyData) {
  WriteEfivarfs("Boot0003", Bytes({7, 0, 0, 0, 1}));
  auto variable = Global(Machine(), u"Boot0003");
  ASSERT_FALSE(Uefi::EraseVariable(*variable));
  EXPECT_FALSE(HasEfivarfs("Boot0003"));
  EXPECT_EQ(Uefi::EraseVariable(*variable).GetCode(), Uefi::Code::CannotOpen);
}

TEST_F(Efivarfs, RefusesFilesOfImpossibleSizes) {
  for (const std::size_t size : {0, 3, 1029}) {
    WriteEfivarfs("Boot0004", std::string(size, '\x07'));
    Uefi::Firmware firmware(FromNativeName(Root.Path()));
    auto variable = Global(firmware, u"Boot0004");
    EXPECT_EQ(variable->Obtain().GetCode(), Uefi::Code::BadSize) << size;
    EXPECT_TRUE(Uefi::VariableExists(*variable));
  }
  WriteEfivarfs("Boot0004", std::string(1028, '\x07'));
  EXPECT_FALSE(Global(Machine(), u"Boot0004")->Obtain());
}

TEST_F(Efivarfs, WritesNothingThatDoesNotFit) {
  auto variable = Global(Machine(), u"Boot0005");
  EXPECT_EQ(variable->Save().GetCode(), Uefi::Code::InvalidState);
  EXPECT_EQ(Uefi::WriteVariableBytes(*variable, std::vector<std::uint8_t>(1025, 1)).GetCode(),
            Uefi::Code::BadSize);
  EXPECT_FALSE(HasEfivarfs("Boot0005"));

  auto named = Global(Machine(), std::u16string(512, u'B'));
  EXPECT_EQ(Uefi::WriteVariableBytes(*named, Data("x")).GetCode(), Uefi::Code::BadSize);
}

TEST_F(Efivarfs, CallsAFolderThatCannotBeReadUnreadable) {
  std::filesystem::create_directories(Root / std::string(EfivarsPath) + "/Boot0006" +
                                      std::string(GlobalSuffix));
  auto variable = Global(Machine(), u"Boot0006");
  const Common::Error error = variable->Obtain();
  EXPECT_EQ(error.GetCode(), Uefi::Code::BadSize) << error;
  EXPECT_TRUE(Uefi::VariableExists(*variable));
}

TEST_F(Efivarfs, CallsANameThatCannotBeLookedUpUnopenable) {
  // Longer than a file name may be: the lookup fails, which says nothing of the variable.
  auto variable = Global(Machine(), std::u16string(300, u'N'));
  const Common::Error error = variable->Obtain();
  EXPECT_EQ(error.GetCode(), Uefi::Code::CannotOpen) << error;
  EXPECT_TRUE(error.GetNested());
  EXPECT_TRUE(Uefi::VariableExists(*variable));
}

class Sysfs : public RootFixture {
protected:
  void SetUp() override { MakeSysfs(); }
};

TEST_F(Sysfs, ReadsBothRecordLayouts) {
  for (const bool wide : {true, false}) {
    TemporaryFolder root;
    root.Write(std::string(VarsPath) + "/Boot0001" + std::string(GlobalSuffix) + "/raw_var",
               MakeRecord(wide, u"Boot0001", Bytes({0xDE, 0xAD}), 7, 0x55));
    Uefi::Firmware firmware(FromNativeName(root.Path()));
    auto variable = Global(firmware, u"Boot0001", 0);
    ASSERT_FALSE(variable->Obtain()) << variable->Obtain();
    EXPECT_EQ(ToBytes(variable->GetData()), Bytes({0xDE, 0xAD}));
    EXPECT_EQ(variable->GetAttributes(), 0u);  // the object's, not the record's
  }
}

TEST_F(Sysfs, WritesANewVariableToNewVar) {
  WriteRawVar("Boot0000", MakeRecord(true, u"Boot0000", "", 7));
  auto variable = Global(Machine(), u"Boot0007", 0x80000007);
  ASSERT_FALSE(Uefi::WriteVariableBytes(*variable, Data(Bytes({1, 0, 2, 0}))));
  const std::string record = ReadVars("new_var");
  ASSERT_EQ(record.size(), 2084u);
  EXPECT_EQ(record.substr(0, 18),
            Bytes({'B', 0, 'o', 0, 'o', 0, 't', 0, '0', 0, '0', 0, '0', 0, '7', 0, 0, 0}));
  EXPECT_EQ(record.substr(1024, 16), Bytes({0x61, 0xDF, 0xE4, 0x8B, 0xCA, 0x93, 0xD2, 0x11, 0xAA,
                                            0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C}));
  EXPECT_EQ(record.substr(1040, 12), Bytes({4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0}));
  EXPECT_EQ(record.substr(2080), Bytes({0x07, 0, 0, 0x80}));
  EXPECT_EQ(record, MakeRecord(true, u"Boot0007", Bytes({1, 0, 2, 0}), 0x80000007));
}

TEST_F(Sysfs, WritesTheNarrowLayoutWhereTheKernelHasIt) {
  WriteRawVar("Boot0000", MakeRecord(false, u"Boot0000", "", 7));
  auto variable = Global(Machine(), u"Boot0008");
  ASSERT_FALSE(Uefi::WriteVariableBytes(*variable, Data("ab")));
  const std::string record = ReadVars("new_var");
  ASSERT_EQ(record.size(), 2076u);
  EXPECT_EQ(record.substr(1040, 6), Bytes({2, 0, 0, 0, 'a', 'b'}));
  EXPECT_EQ(record.substr(2068), Bytes({0, 0, 0, 0, 7, 0, 0, 0}));
}

TEST_F(Sysfs, RewritesAnExistingRecordAsReadAndDeletesThroughDelVar) {
  const std::string old = MakeRecord(true, u"Boot0001", "old", 3, 0x1122);
  WriteRawVar("Boot0001", old);
  auto variable = Global(Machine(), u"Boot0001");
  ASSERT_FALSE(Uefi::WriteVariableBytes(*variable, Data("new!")));
  EXPECT_EQ(Root.Read(std::string(VarsPath) + "/Boot0001" + std::string(GlobalSuffix) + "/raw_var"),
            MakeRecord(true, u"Boot0001", "new!", 3, 0x1122));
  EXPECT_EQ(ReadVars("new_var"), "");

  ASSERT_FALSE(Uefi::EraseVariable(*variable));
  EXPECT_EQ(ReadVars("del_var"), MakeRecord(true, u"Boot0001", "", 3, 0x1122));
}

TEST_F(Sysfs, RefusesRecordsThatDoNotFit) {
  std::string huge = MakeRecord(true, u"Boot0001", "", 7);
  huge[1041] = 0x04;  // 1024 + 1 bytes of data claimed
  huge[1040] = 0x01;
  WriteRawVar("Boot0001", huge);
  WriteRawVar("Boot0002", MakeRecord(true, u"Boot0002", "", 7).substr(0, 2000));
  for (const char16_t* name : {u"Boot0001", u"Boot0002"}) {
    auto variable = Global(Machine(), name);
    EXPECT_EQ(variable->Obtain().GetCode(), Uefi::Code::BadSize);
    EXPECT_TRUE(Uefi::VariableExists(*variable));
  }
  auto missing = Global(Machine(), u"Boot0003");
  EXPECT_EQ(missing->Obtain().GetCode(), Uefi::Code::NotFound);
  EXPECT_EQ(Uefi::WriteVariableBytes(*missing, std::vector<std::uint8_t>(1025)).GetCode(),
            Uefi::Code::BadSize);
  EXPECT_EQ(ReadVars("new_var"), "");
}

TEST_F(Sysfs, TellsAVariableThatCannotBeReadFromAMissingOne) {
  WriteRawVar("Boot0000", MakeRecord(true, u"Boot0000", "", 7));
  std::filesystem::create_directories(Root / std::string(VarsPath) + "/Boot0001" +
                                      std::string(GlobalSuffix) + "/raw_var");
  auto unreadable = Global(Machine(), u"Boot0001");
  EXPECT_EQ(unreadable->Obtain().GetCode(), Uefi::Code::BadSize);
  EXPECT_TRUE(unreadable->Obtain().GetNested());
  auto unopenable = Global(Machine(), std::u16string(300, u'N'));
  EXPECT_EQ(unopenable->Obtain().GetCode(), Uefi::Code::CannotOpen);
  EXPECT_EQ(Uefi::WriteVariableBytes(*unopenable, Data("x")).GetCode(), Uefi::Code::CannotOpen);
  EXPECT_EQ(ReadVars("new_var"), "");
}

TEST(SysfsMissing, IsNotImplementedForGood) {
  TemporaryFolder root;
  Uefi::Firmware firmware(FromNativeName(root.Path()));
  auto variable = Global(firmware, u"BootOrder");
  EXPECT_EQ(variable->Obtain().GetCode(), Uefi::Code::NotImplemented);
  EXPECT_EQ(variable->Obtain().GetText(), u"Not implemented.");
  root.Write(std::string(VarsPath) + "/Boot0000" + std::string(GlobalSuffix) + "/raw_var",
             MakeRecord(true, u"Boot0000", "", 7));
  EXPECT_EQ(Global(firmware, u"Boot0000")->Obtain().GetCode(), Uefi::Code::NotImplemented);
}

}  // namespace
