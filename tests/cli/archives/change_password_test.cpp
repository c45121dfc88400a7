/*
 * Runs `change archive password` against a fake service whose vault holds one archive, then checks
 * the request that was sent or the error that came back. The command's id ties the two halves
 * together: it identifies the recorded message, and it selects the activity whose outcome a test
 * sets.
 */
#include "data/serialize/por/por_serializer.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "types/archive_operations.h"

namespace Testing {
namespace {

using AccessManagement::Logon;

const auto ChangePasswordId = Common::MakeGuid("DC5940FD-883C-400A-BC6F-E9F06CBADA55");

Por::Unit ToUnit(const Common::Error& error) {
  std::optional<Por::Unit> unit;
  Por::Serialization::CreatePORSerializer(unit)->Write({.Name = "Root"}, error);
  return std::move(unit).value();
}

class ChangePassword : public CliTest {
protected:
  // Call it only after a command that sent a message, since back() needs one. The id check is an
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  DMS::ChangePasswordRequest LastRequest() const {
    const Tol::CommandMessage message = Work.GetMessages().back();
    EXPECT_EQ(message.Command, ChangePasswordId);
    return DMS::ChangePasswordRequest(*message.Argument);
  }

  // The order of these members matters: Archives is built on Tree, and Docs is added through
  // Archives.
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Fake::Archives::Key Docs = Archives.Add(u"/srv/vault", {.Settings = {.Name = u"docs"}});
};

TEST_F(ChangePassword, SendsBothPasswordsAsLogons) {
  EXPECT_THAT(Halvcmd("change archive password --loc=/srv/vault --credentials=ann,pw --arc=docs "
                      "--password=old --new_password=new"),
              Succeeded());
  const DMS::ChangePasswordRequest request = LastRequest();
  EXPECT_EQ(request.GetArchiveURI(), u"/srv/vault#arl:/vault/machine/docs");
  EXPECT_EQ(request.GetCreds(), (Logon{u"ann", u"pw"}));
  // An archive password travels as a logon with an empty user name, unlike the credentials, where
  // "ann,pw" splits into user and password.
  EXPECT_EQ(request.GetPassword(), (Logon{u"", u"new"}));
  EXPECT_EQ(request.GetPreviousPassword(), (Logon{u"", u"old"}));

  // An archive's options follow its location in their order, a general option among them aside:
  // an --arc after the archive's --password belongs to no archive.
  EXPECT_THAT(Halvcmd("change archive password --loc=/srv/vault --output=raw --arc=docs "
                      "--password=old --new_password=new"),
              Succeeded());
  EXPECT_THAT(Halvcmd("change archive password --loc=/srv/vault --password=old --arc=docs "
                      "--new_password=new"),
              FailedWith(0x151002A, "Parameter 'arc' is not defined."));

  // The archive is left without a password.
  EXPECT_THAT(Halvcmd("change archive password --loc=/srv/vault --arc=docs"), Succeeded());
  // Options left out arrive as empty logons.
  EXPECT_EQ(LastRequest().GetPassword(), Logon{});
  EXPECT_EQ(LastRequest().GetPreviousPassword(), Logon{});
  EXPECT_EQ(LastRequest().GetCreds(), Logon{});
}

TEST_F(ChangePassword, FailsWithTheErrorOfItsResponse) {
  // The activity itself succeeds and carries the error in its result, so the command has to read
  // the response to fail.
  Work.On(ChangePasswordId, [](Fake::Activity& activity) {
    activity.Succeed(ToUnit(Common::Error(0x40014, u"The password is wrong.")));
  });
  EXPECT_THAT(Halvcmd("change archive password --loc=/srv/vault --arc=docs --password=guess"),
              FailedWith(0x40014, "The password is wrong."));

  // Here the activity fails, and its own code becomes the command's.
  Work.On(ChangePasswordId, [](Fake::Activity& activity) { activity.Fail(0x40016); });
  EXPECT_THAT(Halvcmd("change archive password --loc=/srv/vault --arc=docs"), FailedWith(0x40016));
  // The handler above is still set, so a code other than 0x40016 shows that the lookup fails
  // first.
  EXPECT_THAT(Halvcmd("change archive password --loc=/srv/vault --arc=hr"),
              FailedWith(0x1510065, "There is no archive 'hr' in '/srv/vault'."));
  EXPECT_THAT(Halvcmd("change archive password --loc=/srv/vault"), FailedWith(0x151002A));
}

}  // namespace
}  // namespace Testing
