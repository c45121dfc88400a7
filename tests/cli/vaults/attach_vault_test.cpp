#include "base/common/text_conversion.h"
#include "data/strings/obscurer.h"
#include "interfaces/machine.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/definitions/packet_text.h"
#include "types/location.h"

namespace Testing {
namespace {

using namespace LocationManagement;
using namespace MachineManagement;

constexpr auto NodeId = Common::MakeGuid("00000000-0000-0000-0000-000000000002");

class AttachVault : public CliTest {
protected:
  AttachVault() {
    // A managed machine of the same name is no storage node.
    RegisterMachines(Service,
                     {{.ID = Common::MakeGuid("00000000-0000-0000-0000-000000000001"),
                       .Info = {.Name = u"node", .Role = MachineRole::ROLE_MMS}},
                      {.ID = NodeId, .Info = {.Name = u"node", .Role = MachineRole::ROLE_SS}}});
  }
};

TEST_F(AttachVault, SendsTheVaultToTheStorageNodeOfThatName) {
  const std::string key = Common::Utf16ToUtf8(Serialization::Obscure(u"s3cret"));

  const auto run = Halvcmd(
      "attach vault --service=hms --hsn=NODE --path=/v --credentials=ann,pw "
      "--db_path=/db --dedup_db_path=/dedup --catalog_db_path=/catalog "
      "--password=" +
      key + ",encrypted");
  EXPECT_THAT(run, Succeeded());
  // The machines are all looked at, and the search is told as one that stops at the node found.
  EXPECT_THAT(run.Out,
              testing::StartsWith("Searching 'NODE' role='2' in machines (size=2)\n"
                                  "Matching role='0', address='', name='node', originalname=''\n"
                                  "Matching role='2', address='', name='node', originalname=''\n"
                                  "OK\n"));

  const Tol::CommandMessage message = Work.GetMessages().at(0);
  EXPECT_EQ(Common::GuidToString(message.Command), "F531D7DE-FB21-4240-9A9D-C0EA6866BF25");
  const AttachLocationRequest request(*message.Argument);
  EXPECT_EQ(request.GetMachineID(), NodeId);
  EXPECT_EQ(request.GetStorageUri(), u"/v");
  EXPECT_EQ(request.GetDatabaseUri(), u"/db");
  EXPECT_EQ(request.GetStorageCredentials(), (AccessManagement::Logon{u"ann", u"pw"}));
  EXPECT_EQ(request.GetEncryptionPassword(), u"s3cret");
  EXPECT_EQ(request.GetOptions(), (AttachLocationOptions{true, true, u"/dedup", u"/catalog", u""}));
}

TEST_F(AttachVault, WithAsyncPrintsTheIdAloneAndTheSearchBesideIt) {
  Work.NeverEnd();
  const auto run = Halvcmd("attach vault --service=hms --hsn=node --path=/v --async");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "AC000000-0000-0000-0000-000000000001\n");
  EXPECT_THAT(run.Err, testing::HasSubstr("Searching 'node' role='2' in machines (size=2)\n"));
}

// A role that a server of a later version may give, as a number or as a name: the search shows
// it as it came, and does not take the machine for the storage node.
TEST_F(AttachVault, ShowsARoleThatItDoesNotKnowAsItCame) {
  for (const std::string role : {"7", "ROLE_LATER"}) {
    SCOPED_TRACE(role);
    RegisterMachines(
        Service,
        {{.ID = Common::MakeGuid("00000000-0000-0000-0000-000000000003"),
          .Info = {.Name = u"node",
                   .Role = FromElements<MachineRole>("<MachineRole>" + role + "</MachineRole>")}},
         {.ID = NodeId, .Info = {.Name = u"node", .Role = MachineRole::ROLE_SS}}});
    const auto run = Halvcmd("attach vault --hsn=node --path=/v");
    EXPECT_THAT(run, Succeeded());
    EXPECT_THAT(run.Out,
                testing::StartsWith("Searching 'node' role='2' in machines (size=2)\n"
                                    "Matching role='" +
                                    role +
                                    "', address='', name='node', originalname=''\n"
                                    "Matching role='2', address='', name='node', originalname=''\n"
                                    "OK\n"));
    EXPECT_THAT(run.Err, testing::Not(testing::HasSubstr("Assertion")));
  }
  EXPECT_EQ(AttachLocationRequest(*Work.GetMessages().at(1).Argument).GetMachineID(), NodeId);
}

TEST_F(AttachVault, NeedsAPathAndAKnownStorageNode) {
  EXPECT_THAT(Halvcmd("attach vault --hsn=node"), FailedWith(0x1512010, "'path'"));
  EXPECT_THAT(Halvcmd("attach vault --hsn=other --path=/v"),
              FailedWith(0x1512028, "Cannot find machine 'other'."));
  // The node has an empty address, which the absent name must not match.
  const auto absent = Halvcmd("attach vault --path=/v");
  EXPECT_THAT(absent, FailedWith(0x1512028));
  EXPECT_THAT(absent.Out, testing::EndsWith("originalname=''\nNot found.\n"));
  EXPECT_TRUE(Work.GetMessages().empty());
}

}  // namespace
}  // namespace Testing
