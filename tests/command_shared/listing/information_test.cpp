/*
 * Reads archive and backup attributes through ArchiveInformation, BackupInformation and
 * CreateSliceInfo, and fixes how strict each reader is. The same damaged item may pass one and
 * fail another: BackupInformation falls back to defaults where CreateSliceInfo refuses a value of
 * the wrong type. Errors in a value surface when its getter is called, so the tests wrap the
 * getters.
 */
#include <gmock/gmock.h>

#include "command_shared/listing/archive_information.h"
#include "command_shared/listing/backup_information.h"
#include "command_shared/sal/slice_info.h"
#include "data/por/errors.h"
#include "data/schema/unit_conversion.h"
#include "tests/support/errors.h"
#include "types/archive.h"

namespace CommandLine {
namespace {

using namespace ArchiveManagement;
using Gtob::Gxt::Item;
using Por::Composite;

Item MakeItem(Por::Unit attributes) {
  return {.ID = {u"id", "dms:archive"}, .Attributes = Por::Share(std::move(attributes))};
}

// Serializing a real ArchiveInfo gives the item attributes the names and nesting of the schema,
// instead of repeating them by hand.
ArchiveInformation ArchiveWith(const ArchiveSettings& settings) {
  return ArchiveInformation(
      MakeItem(Por::Serialization::SerializeToUnit(ArchiveInfo{.Settings = settings})));
}

TEST(ArchiveInformation, CountsEitherAlgorithmAsProtection) {
  using enum ArchiveEncryptionAlgorithm;
  EXPECT_FALSE(ArchiveWith({}).IsProtected());
  EXPECT_TRUE(
      ArchiveWith({.EncryptionAlgorithm = ARCHIVE_ENCRYPTION_ALGORITHM_AES128}).IsProtected());
  // Set alone, with EncryptionAlgorithm at its default, the second field is enough.
  EXPECT_TRUE(ArchiveWith({.EncryptionAlgorithmEx = 4}).IsProtected());
}

TEST(ArchiveInformation, ReadsItsMetadataOrFails) {
  const ArchiveInformation::TextMap metadata{{u"a", u"1"}, {u"b", u""}};
  EXPECT_EQ(ArchiveWith({.Attributes = metadata}).GetAttributes(), metadata);
  // No attributes means empty metadata, but a value of the wrong type, such as the 7 below, is an
  // error.
  EXPECT_THAT(ArchiveInformation(Item{}).GetAttributes(), testing::IsEmpty());

  const ArchiveInformation damaged(MakeItem(Composite{{"Settings", Composite{{"Attributes", 7}}}}));
  EXPECT_TRUE(Testing::ErrorOf([&] { damaged.GetAttributes(); }));
}

TEST(BackupInformation, ToleratesAllButAnUnknownKind) {
  // 86461 seconds are one day, one minute and one second after the epoch, so the text is
  // 02.01.1970 00:01:01 with no shift for a time zone. The backup id B1 is the last segment of
  // SliceUri.
  const BackupInformation backup(MakeItem(Composite{{"CreationTime", std::int64_t{86461}},
                                                    {"Kind", 2u},
                                                    {"Description", u"weekly"},
                                                    {"SliceUri", u"/srv#arl:/l/m/a/B1"}}));
  const auto describe = [](const BackupInformation& one) {
    return one.GetBackupId() + u'|' + one.GetKindText() + u'|' + one.GetCreationTimeText() + u'|' +
           one.GetDescription();
  };
  EXPECT_EQ(describe(backup), u"B1|differential|02.01.1970 00:01:01|weekly");
  // No attributes, a number in place of the composite, and a kind given as text: each reads as a
  // full backup with the other texts empty.
  for (const Item& damaged : {Item{}, MakeItem(7), MakeItem(Composite{{"Kind", u"cdp"}})})
    EXPECT_EQ(describe(BackupInformation(damaged)), u"|full||");
  // 9 has the right type but names no kind, and is refused rather than taken as full.
  EXPECT_ERROR(0x1510019, BackupInformation(MakeItem(Composite{{"Kind", 9u}})).GetKindText());
}

TEST(SliceInfo, TakesAMissingKindAsFullButRefusesAMistypedOne) {
  EXPECT_EQ(Sal::CreateSliceInfo({}).Kind, Sal::SliceKind::Full);
  // An empty unit is a kind that is present without a number, so it counts as mistyped, not as
  // missing.
  for (const Por::Unit& kind : {Por::Unit(u"cdp"), Por::Unit()}) {
    EXPECT_ERROR(Por::Code::TypeMismatch,
                 Sal::CreateSliceInfo(MakeItem(Composite{{"Kind", kind}})));
    EXPECT_EQ(BackupInformation(MakeItem(Composite{{"Kind", kind}})).GetKindText(), u"full");
  }
}

// A service may mark an attribute Nil and still mean its value: the items are read as they stand.
TEST(ItemAttributes, AreReadThoughMarkedNil) {
  // The trait is added beside the value, which stays readable: a reader that took Nil for absent
  // would show full here instead of differential.
  const auto marked = [](Por::Unit value) { return std::move(value).AddTrait("Nil"); };
  const Item slice = MakeItem(Composite{{"Kind", marked(2u)},
                                        {"Size", marked(std::uint64_t{5})},
                                        {"IsImmutable", marked(true)},
                                        {"Description", marked(u"weekly")},
                                        {"SliceUri", marked(u"/srv#arl:/l/m/a/B1")}});
  const Sal::SliceInfo info = Sal::CreateSliceInfo(slice);
  EXPECT_EQ(info.Kind, Sal::SliceKind::Differential);
  EXPECT_EQ(info.Size, 5u);
  EXPECT_TRUE(info.IsImmutable);
  EXPECT_EQ(info.SliceId, u"B1");
  EXPECT_EQ(BackupInformation(slice).GetKindText() + BackupInformation(slice).GetDescription(),
            u"differentialweekly");

  const ArchiveInformation::TextMap metadata{{u"a", u"1"}};
  Por::Unit attributes = Por::Serialization::SerializeToUnit(
      ArchiveInfo{.Type = 7,
                  .OwnerName = u"admin",
                  .Settings = {.Description = u"daily", .Attributes = metadata}});
  // Settings is marked as well as two values inside it, so a reader has to pass through a marked
  // parent to reach them. Each value is set again from a copy of itself, which leaves the trait as
  // the only change.
  for (const char* path :
       {"Type", "OwnerName", "Settings", "Settings.Description", "Settings.Attributes"})
    attributes.Set(path, Por::Unit(attributes.At(path))).AddTrait("Nil");
  const ArchiveInformation archive(MakeItem(std::move(attributes)));
  EXPECT_EQ(archive.GetType(), ArchiveType{7});
  EXPECT_EQ(archive.GetOwnerName() + archive.GetDescription(), u"admindaily");
  EXPECT_EQ(archive.GetAttributes(), metadata);
}

}  // namespace
}  // namespace CommandLine
