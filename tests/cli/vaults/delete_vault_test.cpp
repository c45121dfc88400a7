#include "base/common/text_conversion.h"
#include "interfaces/location.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using namespace LocationManagement;
using AccessManagement::Logon;

class DeleteVault : public CliTest {
protected:
  void Serve(const std::u16string& locationUri, const std::u16string& storageUri = {}) {
    Service.Handle(LocationManager::FindLocation, [=](const auto&, const auto&, bool, auto& found) {
      found = {.LocationUri = locationUri, .Settings = {.StorageUri = storageUri}};
    });
  }

  DeleteLocationRequest RequestOf(const std::string& options) {
    EXPECT_THAT(Halvcmd("delete vault " + options), Succeeded());
    const Tol::CommandMessage message = Work.GetMessages().at(Sent++);
    EXPECT_EQ(Common::GuidToString(message.Command), "3DCDEEEC-5850-4EAB-8305-D00B1BD7C01F");
    return DeleteLocationRequest(*message.Argument);
  }

private:
  std::size_t Sent = 0;
};

TEST_F(DeleteVault, DeletesTheArchivesTooUnlessToldToKeepThem) {
  Serve(u"id:1", u"/srv");
  const DeleteLocationRequest request = RequestOf("--loc=/srv --credentials=ann,pw");

  EXPECT_TRUE(request.GetDeleteArchives());
  EXPECT_EQ(request.GetCredentials(), (Logon{u"ann", u"pw"}));
  const auto [uri, logon, connects, found] = Service.GetCalls(LocationManager::FindLocation).at(0);
  EXPECT_EQ(uri, u"/srv");
  EXPECT_EQ(logon, (Logon{u"ann", u"pw"}));
  EXPECT_FALSE(connects);

  EXPECT_FALSE(RequestOf("--loc=/srv --keep").GetDeleteArchives());
  EXPECT_TRUE(RequestOf("--loc=/srv --keep=off").GetDeleteArchives());
}

TEST_F(DeleteVault, NamesTheVaultAsTheServiceDoes) {
  const std::u16string cases[][3] = {
      // The location's URI, its storage's URI, and what is deleted, where the storage is the one
      // asked for.
      {u"id:1", u"/srv", u"id:1"},
      {u"", u"/srv", u"/srv"},
      {u"x#y#arl:/abc", u"/srv", u"arl:/abc"},
      {u"#arl:/abc", u"/srv", u"#arl:/abc"},
      {u"x#bsp:/abc", u"/srv", u"x#bsp:/abc"},
      {u"x#", u"/srv", u"x#"},
      {u"/srv/", u"", u"/srv/"},
  };
  for (const auto& [location, storage, deleted] : cases) {
    Serve(location, storage);
    EXPECT_EQ(RequestOf("--loc=/srv").GetLocationUri(), deleted);
  }
  Serve(u"", u"x#arl:/abc");
  EXPECT_EQ(RequestOf("--loc=x#arl:/abc").GetLocationUri(), u"arl:/abc");
}

TEST_F(DeleteVault, DeletesNoVaultButTheOneNamed) {
  // The service answers for /srv/backups with the record of another vault.
  const std::u16string others[][2] = {
      {u"/mnt/offsite", u""}, {u"/mnt/offsite", u"/mnt/offsite"},
      {u"", u"/mnt/offsite"}, {u"/srv/Backups", u""},
      {u"/srv", u"/srv"},     {u"/srv/backups/old", u""},
  };
  for (const auto& [location, storage] : others) {
    Serve(location, storage);
    const auto run = Halvcmd("delete vault --loc=/srv/backups");
    const std::string named = Common::Utf16ToUtf8(location.empty() ? storage : location);
    EXPECT_THAT(run, FailedWith(0xB90402,
                                "LocationManager.FindLocation for '/srv/backups' with "
                                "an item of '" +
                                    named + "'"));
  }
  EXPECT_TRUE(Work.GetMessages().empty());
}

TEST_F(DeleteVault, DeletesAVaultFoundByItsStorageOnlyIfItsOwnRecordSaysSo) {
  // The records that the service keeps, by the URI that each answers; the first is asked.
  const struct {
    Location Asked, Again;
    std::string Refusal;
  } cases[] = {
      // Another vault's record, whose storage is the path asked: offsite would go, archives and
      // all.
      {{.LocationUri = u"/mnt/offsite", .Settings = {.StorageUri = u"/srv/backups"}},
       {.LocationUri = u"/mnt/offsite", .Settings = {.StorageUri = u"/mnt/offsite"}},
       "'/mnt/offsite', '/srv/backups', and for '/mnt/offsite' with '/mnt/offsite':"},
      {{.LocationUri = u"/mnt/offsite", .Settings = {.StorageUri = u"/srv/backups"}},
       {},
       "'/mnt/offsite', '/srv/backups', and for '/mnt/offsite' with nothing"},
      {{.LocationUri = u"id:7", .Settings = {.StorageUri = u"/srv/backups"}},
       {.LocationUri = u"id:7", .Settings = {.StorageUri = u"/srv/backups/"}},
       ""},
  };
  for (const auto& [asked, again, refusal] : cases) {
    Service.Handle(LocationManager::FindLocation,
                   [&](const std::u16string& uri, const auto&, bool, auto& found) {
                     found = uri == u"/srv/backups" ? asked : again;
                   });
    const std::size_t before = Service.GetCalls(LocationManager::FindLocation).size();
    const auto run = Halvcmd("delete vault --loc=/srv/backups");
    // Asked again by the URI that the command acts on.
    const auto calls = Service.GetCalls(LocationManager::FindLocation);
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_EQ(std::get<0>(calls[before + 1]), asked.LocationUri);
    if (refusal.empty()) {
      EXPECT_THAT(run, Succeeded());
      EXPECT_EQ(DeleteLocationRequest(*Work.GetMessages().at(0).Argument).GetLocationUri(),
                u"id:7");
      continue;
    }
    EXPECT_THAT(run, FailedWith(0xB90402,
                                "answered LocationManager.FindLocation for '/srv/backups' with the "
                                "record of " +
                                    refusal));
    EXPECT_TRUE(Work.GetMessages().empty());
  }
}

TEST_F(DeleteVault, DeletesNothingInDoubt) {
  Serve(u"id:1", u"/srv");
  EXPECT_THAT(Halvcmd("delete vault --keep"), FailedWith(0x1512010, "'loc'"));
  EXPECT_THAT(Halvcmd("delete vault --loc=/srv --keep=yes"), FailedWith(0x1512020, "'keep'"));
  EXPECT_THAT(Halvcmd("delete vault --loc=/srv --password=p"), FailedWith(0x1510050));

  Serve(u"");
  EXPECT_THAT(Halvcmd("delete vault --loc=/srv"),
              FailedWith(0x1510019, "Cannot find vault '/srv'"));
  Service.Fail(LocationManager::FindLocation, 0x40011);
  EXPECT_THAT(Halvcmd("delete vault --loc=/srv"), FailedWith(0x40011));
  EXPECT_TRUE(Work.GetMessages().empty());
}

TEST_F(DeleteVault, FailsWhenItsActivityDoes) {
  Serve(u"id:1", u"/srv");
  Work.FailEach(Common::Error(0x40004));
  EXPECT_THAT(Halvcmd("delete vault --loc=/srv"), FailedWith(0x40004));
}

}  // namespace
}  // namespace Testing
