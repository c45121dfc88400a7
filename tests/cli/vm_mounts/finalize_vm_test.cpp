// Making a machine that runs from a backup permanent, under both names of the command.

#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "data/por/walking_route.h"
#include "tests/cli/vm_mounts/vm_command_test.h"
#include "tests/support/fake_service/vms/vm_items.h"
#include "types/run_vm.h"

namespace Testing {
namespace {

using testing::IsEmpty;

// Both spellings of the command are expected to send this one operation.
const auto FinalizeVmId = Common::MakeGuid("9C07D39B-5466-4B9C-97C7-9EE8F9163FD2");
const std::string Web = "7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71";

// Sets up one server with the machines "web" and "db", so that a machine can be given by its id or
// looked up by its name. Finalized runs a line and returns the argument of the message it sent,
// which the tests read as text, as a typed request or as bytes.
class FinalizeVm : public VmCommandTest {
protected:
  FinalizeVm() {
    const auto esx = Fake::AddVmServer(Tree, u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"esx1");
    Fake::AddVmOn(Tree, esx, Common::Widen(Web), u"web");
    Fake::AddVmOn(Tree, esx, u"0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D", u"db");
  }

  Por::Unit Finalized(const std::string& line) { return SentBy(line, FinalizeVmId); }
};

TEST_F(FinalizeVm, SendsTheMachineAndOnlyWhatIsGiven) {
  // Options that are not given are sent as Nil, with a zero or an empty value beside it. The dump
  // shows this where the typed getters would not: DiskType 0 with Nil means not given, while 0
  // without it means thick.
  EXPECT_EQ(
      Common::Utf16ToUtf8(Por::Util::DumpUnit(Finalized("finalize vm_recovery --vmid=" + Web))),
      " Root (Composite)\n"
      "   [Is (Common::String) = RunVmFromImage::FinalizeVMRequest]\n"
      "   DiskType (j) = 0\n"
      "     [Nil (NIL)]\n"
      "   FinalizedName (Common::String) = \n"
      "     [Nil (NIL)]\n"
      "   ID (Common::Guid) = 7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71\n");
  // An id goes into the request as it is, so the tree is not asked.
  EXPECT_THAT(Tree.GetQueries(), IsEmpty());

  // Thick is 0 here, not 2 as for a replica.
  for (const auto& [mode, type] :
       std::map<std::string, std::uint32_t>{{"Thick", 0}, {"thin", 1}, {"THIN", 1}}) {
    const RunVmFromImage::FinalizeVMRequest request(
        Finalized("finalize vm_recovery --vmname=web --vmprovisioning_mode=" + mode +
                  " '--new_vmname=web for good' --service=hms"));
    EXPECT_EQ(Common::GuidToString(request.GetID()), Web) << mode;
    // Thick has the value 0, the same as an option left out, so the presence of the field is
    // checked before its value.
    ASSERT_TRUE(request.HasDiskType()) << mode;
    EXPECT_EQ(std::uint32_t(request.GetDiskType()), type) << mode;
    EXPECT_EQ(request.GetFinalizedName(), u"web for good") << mode;
  }
}

TEST_F(FinalizeVm, SendsTheSameUnderItsSecondName) {
  const std::string options = " --vmname=web --vmprovisioning_mode=thin --new_vmname=kept";
  std::vector<std::string> sent;
  for (const char* name : {"finalize vm_recovery", "finalize_vm_recovery"}) {
    Por::Blob blob;
    // Whole requests are compared as bytes, so a difference in any field would show, also in one
    // this test does not name.
    Por::Util::WriteUnitToBlob(Finalized(name + options), blob);
    sent.push_back(Common::Utf16ToUtf8(Common::Base64Encode(blob)));
  }
  EXPECT_EQ(sent[0], sent[1]);
  // Two empty texts would be equal as well, so the first is checked to hold something.
  EXPECT_THAT(sent[0], testing::Not(IsEmpty()));
}

TEST_F(FinalizeVm, RefusesWhatItCannotSendExactly) {
  // Values are taken to the letter: "thin " with a space is not trimmed, and "Web" does not find
  // "web". The mode itself may be written in either case, as the first test shows.
  const std::tuple<std::string, Common::ErrorCode, std::string> cases[] = {
      {"finalize vm_recovery --vmid=" + Web + " --vmname=web", 0x151200D,
       "Parameters 'vmid, vmname' are mutually exclusive."},
      {"finalize_vm_recovery --vmprovisioning_mode=thin", 0x1510038,
       "Parameters 'vmid, vmname, vmconfig' are not defined."},
      {"finalize vm_recovery --vmid=" + Web + " --vmprovisioning_mode=original_vm", 0x1510019,
       "Value 'original_vm' is invalid for parameter 'vmprovisioning_mode'."},
      {"finalize_vm_recovery --vmid=" + Web + " '--vmprovisioning_mode=thin '", 0x1510019,
       "Value 'thin ' is invalid for parameter 'vmprovisioning_mode'."},
      {"finalize vm_recovery --vmname=Web", 0x1512014, "Failed to resolve item 'Web'."},
      {"finalize vm_recovery --vmid=00000000-0000-0000-0000-000000000000", 0x1510019,
       "Failed to resolve virtual machine '00000000-0000-0000-0000-000000000000'."},
      {"finalize vm_recovery --vmname=db", 0x1510019,
       "'db' names more than one virtual machine: 0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D, "
       "1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5."},
  };
  // The second "db" has to be there before the loop. With the one from the fixture alone,
  // --vmname=db would find a single machine and be sent. The error lists the ids of both.
  const auto esx = Fake::AddVmServer(Tree, u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"esx1");
  Fake::AddVmOn(Tree, esx, u"1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5", u"db");
  for (const auto& [line, code, text] : cases)
    EXPECT_THAT(Halvcmd(line), FailedWith(code, text)) << line;
  // This comes before the last run, which does send its message and fails in the activity.
  EXPECT_THAT(Work.GetMessages(), IsEmpty());

  Work.FailEach(Common::Error(0x40011, u"The machine runs from no backup."));
  EXPECT_THAT(Halvcmd("finalize_vm_recovery --vmid=" + Web),
              FailedWith(0x40011, "The machine runs from no backup."));
}

}  // namespace
}  // namespace Testing
