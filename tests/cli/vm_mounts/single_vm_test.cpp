// The commands that name one virtual machine: which machine their request names, and what they
// refuse before anything is sent.

#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "tests/cli/vm_mounts/vm_command_test.h"
#include "tests/support/fake_service/vms/vm_items.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr Common::Guid DeleteVmId = Common::MakeGuid("EE4C898D-3C16-4398-88E3-21AA0C871FAF");
constexpr Common::Guid SaveVmChangesId = Common::MakeGuid("8D14459E-EEB6-46E3-BDD9-0D8CE29FB5C8");
constexpr Common::Guid UmountVmId = Common::MakeGuid("00861C9B-A3D7-4FE0-8FBD-31D1F754E17D");

constexpr std::string_view Web = "7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71";
constexpr std::string_view OtherWeb = "0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D";
constexpr std::string_view Db = "1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5";
constexpr std::string_view Mail = "2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F5A6";
/// Named with the id of Db.
constexpr std::string_view Shadow = "3F405162-7C8D-4E9F-A0B1-C2D3E4F5A6B7";

std::string Dump(const Por::Unit& unit) {
  return Common::Utf16ToUtf8(Por::Util::DumpUnit(unit));
}

class SingleVm : public VmCommandTest {
protected:
  SingleVm() {
    const auto esx = Fake::AddVmServer(Tree, u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"esx1");
    // Two machines of one name, which names neither.
    Fake::AddVmOn(Tree, esx, Common::Widen(Web), u"web");
    Fake::AddVmOn(Tree, esx, Common::Widen(OtherWeb), u"web");
    Fake::AddVmOn(Tree, esx, Common::Widen(Db), u"[datastore1] db.vmx");
    Fake::AddVmOn(Tree, esx, Common::Widen(Mail), u"mail");
    Fake::AddVmOn(Tree, esx, Common::Widen(Shadow), Common::Widen(Db));
    // How many items had been asked for when the message came.
    Work.OnEach([this](Fake::Activity& activity) {
      QueriesBefore.push_back(Tree.GetQueries().size());
      activity.Succeed();
    });
  }

  std::vector<std::size_t> QueriesBefore;
};

TEST_F(SingleVm, EachCommandSendsTheMachineThatItFinds) {
  struct Case {
    std::string Line;
    Common::Guid Command;
    std::string Argument;
    /// Whether the machine was looked up by its name or path.
    bool Resolved;
  };
  const std::string deleted =
      " Root (Composite)\n"
      "   [Is (Common::String) = VM::DeleteArgument]\n"
      "   ID (Common::String) = ";
  const std::string saved =
      " Root (Composite)\n"
      "   [Is (Common::String) = RunVmFromImage::SaveVMChangesRequest]\n"
      "   ID (Common::Guid) = ";
  const std::string unmounted =
      " Root (Composite)\n"
      "   [Is (Common::String) = RunVmFromImage::DeleteVMRequest]\n"
      "   ID (Common::Guid) = ";
  const Case cases[] = {
      // The id is sent in upper case, as the service writes it.
      {"delete vm --vmid=7a1e0c52-93d4-4b1f-8e26-0d5c3b9a4f71", DeleteVmId,
       deleted + std::string(Web) + "\n", false},
      {"delete vm --vmname=mail", DeleteVmId, deleted + std::string(Mail) + "\n", true},
      // A configuration path is never an id.
      {"delete vm --vmconfig=" + std::string(Db), DeleteVmId, deleted + std::string(Shadow) + "\n",
       true},
      {"delete vm '--vmconfig=[datastore1] db.vmx'", DeleteVmId, deleted + std::string(Db) + "\n",
       true},
      {"save vm_changes --vmid=0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D", SaveVmChangesId,
       saved + std::string(OtherWeb) + "\n", false},
      {"save vm_changes --vmname=mail --service=hms", SaveVmChangesId,
       saved + std::string(Mail) + "\n", true},
      {"umount vm --vmid=1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5", UmountVmId,
       unmounted + std::string(Db) + "\n", false},
      {"umount vm --vmname=mail", UmountVmId, unmounted + std::string(Mail) + "\n", true},
      {"umount vm '--vmconfig=[datastore1] db.vmx' --service=hms", UmountVmId,
       unmounted + std::string(Db) + "\n", true},
  };
  for (const Case& each : cases) {
    const std::size_t queries = Tree.GetQueries().size();
    EXPECT_EQ(Dump(SentBy(each.Line, each.Command)), each.Argument) << each.Line;

    const auto asked = Tree.GetQueries();
    if (!each.Resolved) {
      EXPECT_EQ(asked.size(), queries) << each.Line;
      continue;
    }
    // Looked for in the tree of virtual machines only, before the message went.
    ASSERT_GT(asked.size(), queries) << each.Line;
    EXPECT_EQ(QueriesBefore.back(), asked.size()) << each.Line;
    EXPECT_EQ(asked.back().Context.Get<std::u16string>("TreeProjection"), u"gct::vms");
  }
}

TEST_F(SingleVm, RefusesAnUncertainMachineAndSendsNothing) {
  const std::tuple<std::string, Common::ErrorCode, std::string> cases[] = {
      {"umount vm --vmid=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71 --vmname=web", 0x151200D,
       "Parameters 'vmid, vmname' are mutually exclusive."},
      {"save vm_changes --vmname=web '--vmconfig=[datastore1] db.vmx'", 0x151200D,
       "Parameters 'vmname, vmconfig' are mutually exclusive."},
      {"delete vm", 0x1510038, "Parameters 'vmid, vmname, vmconfig' are not defined."},
      {"umount vm --vmname=WEB", 0x1512014, "Failed to resolve item 'WEB'."},
      {"delete vm --vmname=nobody", 0x1512014, "Failed to resolve item 'nobody'."},
      {"delete vm --vmid=web", 0x1510055, ""},
      {"umount vm --vmid=00000000-0000-0000-0000-000000000000", 0x1510019,
       "Failed to resolve virtual machine '00000000-0000-0000-0000-000000000000'."},
      // A name that two machines have, or the name of one and the id of another.
      {"delete vm --vmname=web", 0x1510019,
       "'web' names more than one virtual machine: " + std::string(Web) + ", " +
           std::string(OtherWeb) + "."},
      {"save vm_changes --vmname=" + std::string(Db), 0x1510019,
       "'" + std::string(Db) + "' names more than one virtual machine: "},
      {"umount vm --vmname=web", 0x1510019, "names more than one virtual machine"},
      // Its help names an archive, which it does not take.
      {"save vm_changes --vmname=web --loc=/srv/vault --arc=web", 0x1510050, "loc"},
  };
  for (const auto& [line, code, text] : cases)
    EXPECT_THAT(Halvcmd(line), FailedWith(code, text)) << line;
  EXPECT_THAT(Work.GetMessages(), IsEmpty());

  Work.FailEach(Common::Error(0x40011, u"The machine is not mounted."));
  for (const char* line :
       {"umount vm --vmname=mail", "save vm_changes --vmname=mail", "delete vm --vmname=mail"}) {
    EXPECT_THAT(Halvcmd(line), FailedWith(0x40011, "The machine is not mounted.")) << line;
  }
  EXPECT_THAT(Work.GetMessages(), SizeIs(3));
}

TEST_F(SingleVm, HiddenNamesAreLeftOutOfTheHelp) {
  const auto run = Halvcmd("help");
  EXPECT_THAT(run, Succeeded());
  for (const char* shown :
       {"\nmount vm\n", "\numount vm\n", "\ndelete vm\n", "\nfinalize vm_recovery\n"})
    EXPECT_THAT(run.Out, HasSubstr(shown));
  EXPECT_THAT(run.Out, Not(HasSubstr("save vm_changes")));
  EXPECT_THAT(run.Out, Not(HasSubstr("finalize_vm_recovery")));

  const auto full = Halvcmd("help --full");
  EXPECT_THAT(full.Out, HasSubstr("\nsave vm_changes\n"));
  EXPECT_THAT(full.Out, HasSubstr("\nfinalize_vm_recovery\n"));
}

}  // namespace
}  // namespace Testing
