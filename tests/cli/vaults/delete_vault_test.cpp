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
  Serve(u"id:1");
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
      // The location's URI, its storage's URI, and what is deleted.
      {u"id:1", u"/storage", u"id:1"},
      {u"", u"/storage", u"/storage"},
      {u"x#y#arl:/abc", u"", u"arl:/abc"},
      {u"", u"x#arl:/abc", u"arl:/abc"},
      {u"#arl:/abc", u"", u"#arl:/abc"},
      {u"x#bsp:/abc", u"", u"x#bsp:/abc"},
      {u"x#", u"", u"x#"},
  };
  for (const auto& [location, storage, deleted] : cases) {
    Serve(location, storage);
    EXPECT_EQ(RequestOf("--loc=/srv").GetLocationUri(), deleted);
  }
}

TEST_F(DeleteVault, DeletesNothingInDoubt) {
  Serve(u"id:1");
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
  Serve(u"id:1");
  Work.FailEach(Common::Error(0x40004));
  EXPECT_THAT(Halvcmd("delete vault --loc=/srv"), FailedWith(0x40004));
}

}  // namespace
}  // namespace Testing
