#include "command_shared/sal/archive_resolution.h"

#include "command_shared/sal/vault.h"
#include "domains/data_management/item_keys.h"
#include "interfaces/location.h"
#include "tests/support/errors.h"
#include "tests/support/served_target/served_target.h"

namespace CommandLine {
namespace {

using namespace ArchiveManagement;
using namespace LocationManagement;
using AccessManagement::Logon;
using testing::ElementsAre;
using testing::IsEmpty;
using Text = std::u16string;

class ArchiveResolution : public Testing::ServedTarget {
protected:
  ArchiveResolution() {
    Testing::GivenOptions given("--loc=/srv --credentials=ann,pw --arc=docs.lmb --password=key");
    Consume(given, Option);
  }

  Text AddBackup(const Text& id, const SliceInfo& backup = {}) {
    return Archives.AddBackup(Docs, id, backup).GetLocalID();
  }

  Text Resolve(const Text& id) { return ResolveBackupUri(Target, Option, id, Reindexing::Skip); }

  const Logon Ann{u"ann", u"pw"};
  CommonArchiveOption Option;
  const Fake::Archives::Key Docs =
      Archives.Add(u"/srv", {.Type = 2, .Settings = {.Name = u"docs"}}, u"key");
};

TEST_F(ArchiveResolution, OrdersTheBackupsByTimeAndPicksTheNewestOrTheNamedOne) {
  const Text newest = AddBackup(u"c", {.CreationTime = 30});
  const Text oldest = AddBackup(u"a", {.CreationTime = -10});
  const Text middle = AddBackup(u"b", {.CreationTime = 20, .IsSliceDeleted = true});

  EXPECT_EQ(Resolve(u""), newest);
  EXPECT_EQ(Resolve(u"b"), middle);
  EXPECT_ERROR(0x1510020, Resolve(u"B"));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());

  EXPECT_THAT(ResolveArchiveSlices(Target, Option), ElementsAre(oldest, middle, newest));
  EXPECT_EQ(Work.GetMessages().size(), 1u);

  // The vault's list needs its logon, but not the archive's password.
  const Por::Unit listing = Tree.GetQueries().at(0).Context;
  EXPECT_EQ(listing.Get<Text>("AccessToken.UserName"), u"ann");
  EXPECT_EQ(listing.Find("ArchivePassword"), nullptr);
  const auto uris = Service.GetCalls(ArchiveManager::GetSlicesUri).at(0);
  EXPECT_EQ(std::get<Logon>(uris), Ann);
  EXPECT_EQ(std::get<SliceFilter>(uris), SliceFilter{.IncludeMarkedAsDeleted = true});
  EXPECT_EQ(std::get<Logon>(Service.GetCalls(ArchiveManager::GetSlicesInfo).at(0)), Ann);
}

TEST_F(ArchiveResolution, FailsWithoutBackupsOrANameAndPassesOnTheServicesFailure) {
  EXPECT_ERROR(0x151001B, Resolve(u""));
  EXPECT_THAT(Service.GetCalls(ArchiveManager::GetSlicesInfo), IsEmpty());
  EXPECT_ERROR(0xAC0001, FindArchiveUri(Target, CommonArchiveOption()));
  EXPECT_ERROR(Fake::Archives::WrongPasswordCode,
               GetArchiveSliceUris(Target, {u"/srv", Ann, u"docs", u"guess"}, Reindexing::Skip));

  Work.FailEach(Common::Error(0x40001));
  EXPECT_ERROR(0x40001, ResolveArchiveSlices(Target, Option));
}

TEST_F(ArchiveResolution, NeverHandsOutAnEmptyUri) {
  AddBackup(u"a");
  Service.Handle(
      ArchiveManager::GetSlicesInfo,
      [](auto&, auto&, auto&, auto&, std::vector<SliceInfo>& infos) { infos.resize(1); });
  // A description of no backup is refused with the answer, before anything reads it.
  EXPECT_ERROR(0xB90402, Resolve(u""));

  Tree.Add(DMS::MakeVaultItemKey(u"/blank"), {u"", DMS::ArchiveItemType}, u"docs");
  EXPECT_ERROR(0x1510057, RequestArchiveUri(Target, {.LocationUri = u"/blank", .Name = u"docs"}));
}

TEST_F(ArchiveResolution, LooksForTheArchiveUnderTheUriThatTheServiceKeepsForTheLocation) {
  const auto managed = Archives.Add(u"bsp://node/vault", {.Settings = {.Name = u"docs"}});
  Service.Handle(LocationManager::FindLocation, [](auto&, auto&, bool, Location& found) {
    found = {.LocationUri = u"bsp://node/vault", .Settings = {.StorageUri = u"/srv"}};
  });

  EXPECT_EQ(FindArchiveUri(Target, Option), managed.GetLocalID());
  const auto [uri, logon, tryToConnect, found] =
      Service.GetCalls(LocationManager::FindLocation).at(0);
  EXPECT_EQ(uri, u"/srv");
  EXPECT_EQ(logon, Ann);
  EXPECT_TRUE(tryToConnect);

  // A location of another storage is no answer for this one.
  Archives.Add(u"/mnt/real", {.Settings = {.Name = u"docs"}});
  Service.Handle(LocationManager::FindLocation, [](auto&, auto&, bool, Location& found) {
    found.Settings.StorageUri = u"/mnt/real";
  });
  EXPECT_ERROR(0xB90402, FindArchiveUri(Target, Option));
}

TEST_F(ArchiveResolution, DescribesAnArchiveOrSaysThatItCannot) {
  EXPECT_EQ(RequestArchiveInfo(Target, Docs.GetLocalID(), Ann, ArchiveNamed::ByItsUri).Type, 2u);
  Service.Succeed(ArchiveManager::GetArchivesInfo);
  EXPECT_ERROR(0x1510057,
               RequestArchiveInfo(Target, Docs.GetLocalID(), Ann, ArchiveNamed::ByItsUri));
}

TEST_F(ArchiveResolution, FindsTheArchivesItemUnlessTheReindexFails) {
  Archives.Add(u"/srv", {.Settings = {.Name = u"other"}});
  Work.FailEach(Common::Error(0x40001));
  const auto find = [&](Reindexing reindexing) {
    return FindArchiveItem(Target, GetArchiveAddress(Target, Option), reindexing,
                           MakeArchiveAccessOptions(Option));
  };

  const Common::Error failure = Testing::ErrorOf([&] { find(Reindexing::First); });
  EXPECT_EQ(failure.GetCode(), 0x1510028u);
  EXPECT_EQ(failure.GetNested().GetCode(), 0x40001u);
  EXPECT_THAT(Tree.GetQueries(), IsEmpty());

  EXPECT_EQ(find(Reindexing::Skip).ID, Docs);
  const Por::Unit context = Tree.GetQueries().back().Context;
  EXPECT_EQ(context.Get<Text>("AccessToken.Password"), u"pw");
  EXPECT_EQ(context.Get<Text>("ArchivePassword"), u"key");
  EXPECT_TRUE(*MakeArchiveAccessOptions(CommonArchiveOption()) == Por::Composite());
}

TEST_F(ArchiveResolution, TakesASliceOnlyByItsExactId) {
  AddBackup(u"a");
  const Text wanted = AddBackup(u"b", {.Description = u"wanted"});
  AddBackup(u"c");
  const Sal::Archive archive = Sal::Vault(Target, u"/srv", Ann).GetArchive(Option, u"key");

  EXPECT_EQ(archive.GetSlice(u"b", Common::ShownValue(u"b"), {}).GetKey().GetLocalID(), wanted);
  EXPECT_EQ(archive.GetSlice(u"b", Common::ShownValue(u"b"), {}).GetInfo().Description, u"wanted");
  EXPECT_ERROR(0x1510020, archive.GetSlice(u"B", Common::ShownValue(u"B"), {}));
}

}  // namespace
}  // namespace CommandLine
