/*
 * Lists the replicas of one source machine and checks the rows, the refusals and the failures. The
 * fixture fills two fakes that must agree on the source's GUID: an item tree, in which a name is
 * resolved, and an infrastructure, which holds the instances and their parameters. A replica
 * belongs to the source when its SourceMachine parameter holds that GUID.
 */
#include "base/common/text_conversion.h"
#include "interfaces/instance.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/fake_service/vms/vm_items.h"

namespace Testing {
namespace {

using namespace InstanceManagement;
using Fake::NumberedGuid;

constexpr char Source[] = "7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71";
// The time is 86400 seconds after the start of 1970, exactly one day, hence the second of January.
constexpr char ReplicaRow[] =
    "C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C\tweb01-replica\tesx2.lab\t02.01.1970 00:00:00\n";
// No host and a time of zero leave the last two columns empty, but their tabs remain.
constexpr char TestRow[] = "D5E6F708-293A-44B5-86D7-E8F90A1B2C3D\tweb01-test\t\t\n";

class ListReplicas : public CliTest {
protected:
  // The source itself has no SourceMachine parameter, so it is not listed among its replicas.
  ListReplicas() {
    Fake::AddVmOn(Tree, Fake::AddVmServer(Tree, u"S-1", u"esx1"),
                  u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"web01");
    Vms.Add({.ID = Common::MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71"),
             .Type = 4,
             .FullPath = u"web01"});
    // The source is written in lower case here and in upper case below; both match, because GUIDs
    // are compared and not texts.
    Vms.Add({.ID = Common::MakeGuid("C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C"),
             .Type = 4,
             .FullPath = u"web01-replica",
             .Parameters = {{u"SourceMachine", u"7a1e0c52-93d4-4b1f-8e26-0d5c3b9a4f71"},
                            {u"Server", u"esx2.lab"},
                            {u"ReplicationTime", u"86400"}}});
    // A replica of another machine, which must not appear in any listing.
    Vms.Add({.ID = NumberedGuid(1),
             .Type = 4,
             .FullPath = u"other-replica",
             .Parameters = {{u"SourceMachine", u"0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D"}}});
    // A replication time of zero is shown as blank and not as the first of January 1970.
    Vms.Add({.ID = Common::MakeGuid("D5E6F708-293A-44B5-86D7-E8F90A1B2C3D"),
             .Type = 4,
             .FullPath = u"web01-test",
             .Parameters = {{u"SourceMachine", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71"},
                            {u"ReplicationTime", u"0"}}});
  }

  Fake::ItemTree Tree{Model};
  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(ListReplicas, ShowsTheReplicasOfTheMachineInBothForms) {
  const auto formatted = Halvcmd(std::string("list replicas --vmid=") + Source);
  EXPECT_THAT(formatted, Succeeded());
  // The last row ends right after the name: blanks at the end of a formatted line are cut off.
  EXPECT_EQ(formatted.Out,
            "GUID                                  Name                  Host                  "
            "Replication time\n"
            "------------------------------------  --------------------  --------------------  "
            "--------------------\n"
            "C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C  web01-replica         esx2.lab              "
            "02.01.1970 00:00:00\n"
            "D5E6F708-293A-44B5-86D7-E8F90A1B2C3D  web01-test\n");

  // Naming the machine and asking a management server gives the same two rows as the id did.
  const auto raw = Halvcmd("list replicas --output=raw --vmname=web01 --service=hms");
  EXPECT_THAT(raw, Succeeded());
  EXPECT_EQ(raw.Out, std::string(ReplicaRow) + TestRow);
}

// Both a name and an id are too many, and neither is too few. The name is matched with its letter
// case, so Web01 does not find web01.
TEST_F(ListReplicas, RefusesWhatNamesNoOneMachine) {
  EXPECT_THAT(Halvcmd(std::string("list replicas --vmname=web01 --vmid=") + Source),
              FailedWith(0x151200D));
  EXPECT_THAT(Halvcmd("list replicas"), FailedWith(0x1510038));
  EXPECT_THAT(Halvcmd("list replicas --vmname=Web01"),
              FailedWith(0x1512014, "Failed to resolve item 'Web01'."));
  // All three attempts end before the service is asked for its instances.
  EXPECT_TRUE(Service.GetCalls(InstanceManager::GetInstancesOfType).empty());
}

TEST_F(ListReplicas, FailsForASourceOrATimeThatDoesNotRead) {
  // A source that is no GUID fails the whole listing instead of being skipped, even though valid
  // replicas are present.
  Vms.Add({.ID = NumberedGuid(2), .Type = 4, .Parameters = {{u"SourceMachine", u"web01"}}});
  EXPECT_THAT(Halvcmd(std::string("list replicas --output=raw --vmid=") + Source),
              FailedWith(0x1510055));

  // This second infrastructure on the same service answers in place of the fixture's. The bad
  // source above is therefore gone, and the error now comes from the time that is no number.
  Fake::VirtualInfrastructure late(Service);
  late.Add({.ID = NumberedGuid(3),
            .Type = 4,
            .FullPath = u"late",
            .Parameters = {{u"SourceMachine", Common::Utf8ToUtf16(Source)},
                           {u"ReplicationTime", u"yesterday"}}});
  EXPECT_THAT(Halvcmd(std::string("list replicas --output=raw --vmid=") + Source),
              FailedWith(0x1510019));
}

}  // namespace
}  // namespace Testing
