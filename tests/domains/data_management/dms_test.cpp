#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "domains/data_management/item_attributes.h"
#include "domains/data_management/item_keys.h"
#include "domains/data_management/query_properties.h"
#include "domains/data_management/reindex_archive.h"
#include "tests/support/errors.h"

namespace DMS {
namespace {

using Gtob::Gxt::Item;
using Por::Composite;
using Por::Unit;

TEST(ItemKeys, APathCannotPassForPartOfTheQuery) {
  EXPECT_EQ(MakeSliceFileItemKey(u"s1", u"a&slice=b"),
            Gtob::Gxt::ItemKey(u"file=a%26slice%3db&slice=s1", "dms:dir"));
}

TEST(ItemKeys, OnlyABackupHasASliceUri) {
  EXPECT_EQ(GetSliceUri(MakeSliceItemKey(u"s1")), u"s1");

  const Common::Error error = Testing::ErrorOf([] { GetSliceUri(MakeVaultItemKey(u"v")); });
  EXPECT_EQ(error.GetCode(), 0x14B001Au);
  EXPECT_EQ(error.GetText(), u"GXT: Item type 'dms:vault' is not supported.");
}

TEST(ItemAttributes, OfAFileAreNotConverted) {
  const Item file{
      .Attributes = Por::Share(Composite{
          {"Size", std::uint64_t{5}}, {"Time", std::int64_t{7}}, {"RestorePath", u"/a"}})};
  const Item odd{.Attributes = Por::Share(Composite{{"Size", std::int64_t{5}}})};

  EXPECT_EQ(GetSizeAttribute(file), 5u);
  EXPECT_EQ(GetTimeAttribute(file), 7);
  EXPECT_EQ(GetRestorePathAttribute(file), u"/a");
  EXPECT_EQ(GetSizeAttribute(odd), 0xFFFFFFFFFFFFFFFFu);
  EXPECT_EQ(GetTimeAttribute({}), -1);
}

TEST(ItemAttributes, OfAnArchiveAreItsInformation) {
  const Por::SharedUnit attributes = Por::Share(
      Composite{{"MachineName", u"db1"}, {"Settings", Composite{{"ProtectedByPassword", true}}}});

  EXPECT_EQ(GetArchiveInfo({.ID = {u"a", "dms:archive"}, .Attributes = attributes}),
            (ArchiveManagement::ArchiveInfo{.MachineName = u"db1",
                                            .Settings = {.ProtectedByPassword = true}}));
  EXPECT_EQ(GetArchiveInfo({.ID = {u"a", "dms:archive"}}), ArchiveManagement::ArchiveInfo());
  EXPECT_ERROR(0x14B001A, GetArchiveInfo({.ID = {u"a", "dms:archives"}, .Attributes = attributes}));
}

TEST(QueryProperties, NoArchiveTypesMeansNoRestriction) {
  Unit context = Composite();
  AddArchiveTypeTagProperty(context, {});
  EXPECT_EQ(context, Unit(Composite()));

  AddArchiveTypeTagProperty(context, {3, 1});
  EXPECT_EQ(context, Unit(Composite{{"ArchiveTypeTag", Por::Array{1u, 3u}}}));
}

TEST(ReindexArchive, EachMessageHasItsOwnQueueAndItsOwnCopyOfTheRequest) {
  ReindexArchiveCommand::NameSpecifiedRequest request;
  request.SetArchiveName(u"first");
  const Tol::CommandMessage message = MakeReindexArchiveMessage(request);
  request.SetArchiveName(u"second");

  EXPECT_EQ(Common::GuidToString(message.Command), "DCEA4CED-01A8-4D40-8EBA-D7EEEF96764C");
  EXPECT_EQ(message.Argument->At("ArchiveName"), Unit(u"first"));
  EXPECT_TRUE(message.Argument->HasTraitWithValue(
      "Is", u"DMS::ReindexArchiveCommand::NameSpecifiedRequest"));
  EXPECT_NE(message.ForceQueue, MakeReindexArchiveMessage(request).ForceQueue);
}

TEST(OperationResult, GivesTheArchivesOfABackup) {
  const Unit archive = Composite{
      {"Uri", u"/srv/a"},
      {"LocationCredentials", Composite{{"UserName", u"admin"}, {"Password", u"secret"}}}};
  const BackupOperationResult result(Composite{
      {"OperationResult", Por::Array{Composite{{"first", u"key"}, {"second", archive}}}}});

  EXPECT_THAT(result.GetOperationResult(),
              testing::ElementsAre(testing::Pair(
                  u"key", ArchiveEventInfo{.Uri = u"/srv/a",
                                           .LocationCredentials = {u"admin", u"secret"}})));
}

}  // namespace
}  // namespace DMS
