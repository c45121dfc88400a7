/*
 * Checks how restore options are turned into migration records, in which a field can be unset as
 * well as hold a value. The first tests call the functions that make single records from parsed
 * options. The later ones fill a whole CommonRestoreOptions record against a served target with
 * fake archives, where the backup to recover has to be looked up. Has-methods tell "not given"
 * from "given as false", and the last test fixes what remains in the record when the lookup fails.
 */
#include "commands/restore/common/migration_records.h"

#include "commands/restore/common/common_restore_option_set.h"
#include "tests/commands/restore/served_machine.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using AccessManagement::Logon;
using MigrationManagement::VolumeVariant;

// The line gives one item of each form in the order of the type numbers: letter 1, volume number
// 2, disk-volume pair 3, GUID 4, alias 5, "all" 6 and unallocated 7. That is why the types must
// come out as 1 to 7.
TEST(MigrationRecords, MakesOneVariantOfEachFormWithItsOwnField) {
  Testing::GivenOptions given(
      "--volume=C,3,1-2,{11111111-2222-3333-4444-555555555555},Data,all,"
      "unallocated-2-1");
  VolumeListOption volumes{"volume"};
  Consume(given, volumes);
  const auto list = MakeVolumeVariants(volumes);
  // Both levels are tested because the next line dereferences twice; ASSERT leaves the test if
  // either is empty.
  ASSERT_TRUE(list && *list);
  const std::vector<VolumeVariant>& records = **list;
  ASSERT_EQ(records.size(), 7u);

  std::vector<std::uint32_t> types;
  for (const VolumeVariant& record : records)
    types.push_back(record.GetOptionType());
  EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(records[0].GetLetter(), 'C');
  EXPECT_EQ(records[1].GetVolumeNumber(), 3u);
  EXPECT_EQ(records[2].GetDiskVolumeNumber(), std::pair(1u, 2u));
  EXPECT_EQ(records[3].GetGuid(), Common::MakeGuid("11111111-2222-3333-4444-555555555555"));
  EXPECT_EQ(records[4].GetAlias(), u"Data");
  // Unallocated space uses the same pair field as record 2, so only the type, 7 against 3, tells
  // them apart.
  EXPECT_EQ(records[6].GetDiskVolumeNumber(), std::pair(2u, 1u));
  // Each sets its own field and leaves the others unset.
  EXPECT_FALSE(records[0].HasVolumeNumber());
  EXPECT_FALSE(records[2].HasLetter());
  EXPECT_FALSE(records[5].HasLetter() || records[5].HasDiskVolumeNumber() ||
               records[5].HasAlias() || records[5].HasGuid() || records[5].HasVolumeNumber());

  // An option that was never filled from a line is an error, not an empty list.
  EXPECT_ERROR(0xAC0001, MakeVolumeVariants(VolumeListOption{"volume"}));
}

TEST(MigrationRecords, TakesSizesAsTypedAndLocationsWithOrWithoutAnAccount) {
  Testing::GivenOptions given("--size=8s --vmstorage=/srv/vms --credentials=vm,pw");
  SizeOption size{"size"};
  CommonLocationOption storage{"vmstorage"};
  Consume(given, size, storage);

  // The number stays 8 with its unit beside it; no sector size is passed in, so nothing is
  // converted to bytes.
  const MigrationManagement::DiskSize record = MakeDiskSize(size);
  EXPECT_EQ(record.GetValue(), 8u);
  EXPECT_EQ(record.GetMeasureUnit(), 1u);
  EXPECT_ERROR(0xAC0001, MakeDiskSize(SizeOption{"size"}));

  const auto location = MakeLocationOptions(storage);
  EXPECT_EQ(location.GetUri(), u"/srv/vms");
  EXPECT_EQ(location.GetCredentials(), (Logon{u"vm", u"pw"}));
  // A location that was not given yields an empty record, while a size that was not given is an
  // error.
  const auto none = MakeLocationOptions(CommonLocationOption{"vmstorage"});
  EXPECT_EQ(none.GetUri(), u"");
  EXPECT_EQ(none.GetCredentials(), Logon{});
}

// Fills a record from a command line against the served target. The two archives are members, so
// each test starts with both and without backups, and adds the backups that it needs.
class CommonRestoreOptions : public Testing::ServedMachine {
protected:
  MigrationManagement::CommonRestoreOptions Fill(std::string_view options) {
    Testing::GivenOptions given(options);
    MigrationManagement::CommonRestoreOptions record;
    RestoreCommand::CommonRestoreOptionSet(given).FillCommonRestoreOptions(Target, record);
    return record;
  }

  // Sys is protected with the password "pw" and Open has none, so the tests cover a source record
  // with and without a password.
  const Fake::Archives::Key Sys = Archives.Add(
      u"/vault", {.ArchiveUri = u"arl:/vault/sys", .Settings = {.Name = u"sys"}}, u"pw");
  const Fake::Archives::Key Open =
      Archives.Add(u"/vault", {.ArchiveUri = u"arl:/vault/open", .Settings = {.Name = u"open"}});
};

TEST_F(CommonRestoreOptions, SetsOnlyWhatWasGivenAndTheBackupToRecover) {
  // The backup has to exist before Fill runs, because the fill looks it up and stores its local ID
  // as the slice URI.
  const std::u16string slice = Archives.AddBackup(Sys, u"B1", {.CreationTime = 10}).GetLocalID();

  const auto given = Fill(
      "--loc=/vault --arc=sys --password=pw --recreate_archive_meta=false --silent_mode=off "
      "--reboot --retry_count=3 --retry_delay=2m --process_priority=high");
  EXPECT_FALSE(given.HasFTPActiveOption());
  EXPECT_FALSE(given.HasRebootAfterOption());
  EXPECT_FALSE(given.HasUseRegistryDefaults());
  // "off" is stored as a present false; checking the value alone could not tell it from an option
  // left out.
  ASSERT_TRUE(given.HasSilentModeOption());
  EXPECT_FALSE(given.GetSilentModeOption());
  EXPECT_TRUE(given.GetRebootOption());
  EXPECT_EQ(given.GetRetrySettings().GetCount(), 3u);
  // The delay of 2m is stored in seconds: 2 * 60 = 120.
  EXPECT_EQ(given.GetRetrySettings().GetDelay(), 120u);
  const auto priority = given.GetProcessPriority();
  ASSERT_TRUE(priority && *priority);
  EXPECT_EQ((*priority)->Priority, 4u);
  const MigrationManagement::SourceOptions source = given.GetSource();
  EXPECT_EQ(source.GetLocation().GetUri(), u"/vault");
  // --password belongs to the archive and does not reach the location's credentials, which stay
  // empty without --credentials.
  EXPECT_EQ(source.GetLocation().GetCredentials(), Logon{});
  EXPECT_EQ(source.GetArchivePassword(), u"pw");
  EXPECT_EQ(source.GetSliceUri(), slice);

  const std::u16string open = Archives.AddBackup(Open, u"B2", {.CreationTime = 20}).GetLocalID();
  const auto plain = Fill("--loc=/vault --arc=open --recreate_archive_meta=false");
  // None of these options is on the line, so their fields must be absent rather than hold
  // defaults.
  EXPECT_FALSE(plain.HasSilentModeOption() || plain.HasRebootOption() || plain.HasRetrySettings() ||
               plain.HasProcessPriority());
  EXPECT_FALSE(plain.GetSource().HasArchivePassword());
  EXPECT_EQ(plain.GetSource().GetSliceUri(), open);
}

// No backup is added to Open here, so the lookup fails with 0x151001B. The record is filled in
// place and not rolled back: the reboot option, written before the lookup, stays, and the source
// is never set. A caller that catches the error therefore holds a partly filled record.
TEST_F(CommonRestoreOptions, KeepsWhatItSetBeforeTheBackupWasNotFound) {
  Testing::GivenOptions given("--loc=/vault --arc=open --reboot --recreate_archive_meta=false");
  MigrationManagement::CommonRestoreOptions record;
  const RestoreCommand::CommonRestoreOptionSet options(given);
  EXPECT_ERROR(0x151001B, options.FillCommonRestoreOptions(Target, record));
  EXPECT_TRUE(record.GetRebootOption());
  EXPECT_FALSE(record.HasSource());
}

}  // namespace
}  // namespace CommandLine
