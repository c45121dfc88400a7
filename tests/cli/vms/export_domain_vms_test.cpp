/*
 * Runs the list, import and delete commands for machines on an export domain through Halvcmd, then
 * checks the printed text, the status and the request that reached the fake service. The fixture
 * ties a fake export domain to Work, which answers the activities and records their messages. A
 * test decodes the recorded argument back into its typed request and compares the fields. Messages
 * pile up in Work during a test, so a helper that expects exactly one message has to run before a
 * second command is sent.
 */
#include <map>
#include <regex>

#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/walking_route.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/fake_service/vms/rhev_export_domain.h"
#include "types/rhev.h"

namespace Testing {
namespace {

using AccessManagement::Logon;
using Fake::RhevExportDomain;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// The trailing space lets a test append further options directly.
const std::string Manager = "--rhevm=rhevm.lab --credentials=admin@internal,pw1 ";

// The columns are 20, 20 and 36 characters wide with two spaces between them, and 36 is the length
// of a GUID without braces. Rows expected in the formatted listing have to keep these widths.
constexpr char Heading[] =
    "Name                  Description           GUID\n"
    "--------------------  --------------------  ------------------------------------\n";

/// What a listing prints after the total time of the activity that found its machines.
std::string Listed(const RunResult& run) {
  // The match takes the empty first line and the total time line, and the suffix is everything
  // after them. A raw listing of an empty domain therefore comes back as an empty string.
  std::smatch total;
  EXPECT_TRUE(std::regex_search(run.Out, total, std::regex("^\nTotal time: [0-9:]+\n"))) << run.Out;
  return total.suffix();
}

// Gives each test an export domain of its own and typed access to the requests that the commands
// sent.
class ExportDomainVms : public CliTest {
protected:
  // The expectations only record a failure and go on, so at(0) is what stops the test when there
  // is no message: it throws instead of reading past the end. With two messages the size check
  // fails, but the first one is still returned.
  Tol::CommandMessage OnlyMessage(const Common::Guid& command) const {
    const auto messages = Work.GetMessages();
    EXPECT_THAT(messages, SizeIs(1));
    EXPECT_EQ(messages.at(0).Command, command);
    return messages.at(0);
  }

  /// The argument of the one message, which has this command id.
  template <typename Request>
  Request OnlyRequest(const Common::Guid& command) const {
    return Request(Por::Unit(*OnlyMessage(command).Argument));
  }

  // Reads the newest message without checking its command id or the number of messages, which
  // suits tests that run several commands. At least one message must have been sent, because
  // back() on an empty list is undefined.
  template <typename Request>
  Request LastRequest() const {
    return Request(Por::Unit(*Work.GetMessages().back().Argument));
  }

  // Built from Work, which the base class has already constructed by the time this member is
  // initialised.
  RhevExportDomain Domain{Work};
};

// An empty Logon is the expected value when a command was given no credentials.
void ExpectServer(const Rhev::Server& server, std::u16string_view address, const Logon& logon) {
  EXPECT_EQ(server.GetAddress(), address);
  EXPECT_EQ(server.GetCredentials(), logon);
}

void ExpectResource(const Rhev::Resource& resource, std::u16string_view name,
                    std::u16string_view id) {
  EXPECT_EQ(resource.GetName(), name);
  EXPECT_EQ(resource.GetID(), id);
}

// Two machines share a name and one has no description, so rows are neither merged nor dropped for
// that. Ids are printed in the letter case in which they were added.
TEST_F(ExportDomainVms, AreListedInBothForms) {
  Domain.Add({u"web01", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"daily", 1700000000});
  Domain.Add({u"web01", u"0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D", u""});
  Domain.Add({u"a-name-of-twenty-one", u"b3c4d5e6-0718-4293-a4b5-c6d7e8f90a1b",
              u"the mail server of the lab"});

  const auto formatted = Halvcmd("list export_domain_vms " + Manager +
                                 "--export_domain=export1 --export_domain_id={E1}");
  EXPECT_THAT(formatted, Succeeded());
  // A name of exactly 20 characters still fits its column. The description has 26, so it breaks
  // between words: "the mail server of" takes 18, adding "the" would make 22, and "the lab" moves
  // to a line of its own under the same column.
  EXPECT_EQ(Listed(formatted),
            std::string(Heading) +
                "web01                 daily                 7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71\n"
                "web01                                       0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D\n"
                "a-name-of-twenty-one  the mail server of    b3c4d5e6-0718-4293-a4b5-c6d7e8f90a1b\n"
                "                      the lab\n");
  // This has to come before the raw listing below, which sends a second message. The braces of
  // {E1} arrive unchanged, so the id is passed on as text.
  const auto request = OnlyRequest<Rhev::ListExportedMachineRequest>(RhevExportDomain::ListId);
  ExpectResource(request.GetExportStorage(), u"export1", u"{E1}");
  ExpectServer(request.GetHost(), u"rhevm.lab", {u"admin@internal", u"pw1"});

  // It waits for its machines even with --async, which prints no total time, and leaves standard
  // output to the ids of activities, of which it starts none: the rows alone, on standard error.
  const auto raw = Halvcmd("list export_domain_vms --output=raw --async");
  EXPECT_EQ(raw.Status, 0);
  EXPECT_EQ(raw.Out, "");
  // Raw rows are separated by tabs and nothing is wrapped or padded: the long description stays
  // whole, and the missing one leaves two tabs in a row.
  EXPECT_EQ(
      raw.Err,
      "web01\tdaily\t7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71\n"
      "web01\t\t0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D\n"
      "a-name-of-twenty-one\tthe mail server of the lab\tb3c4d5e6-0718-4293-a4b5-c6d7e8f90a1b\n");
  // Without options, every text is empty.
  const auto bare = LastRequest<Rhev::ListExportedMachineRequest>();
  ExpectResource(bare.GetExportStorage(), u"", u"");
  ExpectServer(bare.GetHost(), u"", {});
}

// The formatted listing still prints its heading when there is no machine, while the raw one
// prints nothing after the total time.
TEST_F(ExportDomainVms, OfAnEmptyDomainAreATableWithoutRows) {
  EXPECT_EQ(Listed(Halvcmd("list export_domain_vms")), Heading);
  EXPECT_EQ(Listed(Halvcmd("list export_domain_vms --output=raw")), "");

  // A response without its list shows none.
  Domain.Add({u"web01", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"daily"});
  // The list was never set in this response, and cloning without nil values leaves it out
  // altogether. The prepared response is used instead of the domain's own machines, so web01 does
  // not appear.
  Domain.Respond(Rhev::ListExportedMachinesResponse().CloneUnitWithoutNil());
  const auto run = Halvcmd("list export_domain_vms --output=raw");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(Listed(run), "");
}

TEST_F(ExportDomainVms, AreNotListedWhenTheListingFails) {
  Domain.Add({u"web01", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"daily"});
  // Replaces the handling of the list command alone, so the activity itself ends with this error.
  Work.On(RhevExportDomain::ListId, [](Fake::Activity& activity) {
    activity.Fail(Common::Error(0x40011, u"The manager cannot be reached."));
  });
  const auto run = Halvcmd("list export_domain_vms " + Manager);
  EXPECT_THAT(run, FailedWith(0x40011, "The manager cannot be reached."));
  // A failed activity prints neither the total time nor the heading, which is why Listed is not
  // used here.
  EXPECT_EQ(run.Out, "");
}

// The machine with a name comes first in the response. Its row is printed before the next one
// fails, so rows already written stay in the output although the command ends with an error.
TEST_F(ExportDomainVms, EndTheListingAtAMachineWithoutItsName) {
  Por::Unit nameless =
      RhevExportDomain::MakeMachine({u"", u"D5E6F708-293A-44B5-86D7-E8F90A1B2C3D"});
  // Deleting the property differs from leaving the name empty: an empty text is a value that can
  // be read, a missing property is an error.
  nameless.GetProperty(Rhev::MachineInfo::ItemKey()).DeleteProperty(Rhev::Resource::NameKey());
  Rhev::ListExportedMachinesResponse response;
  response.SetMachines({Rhev::MachineInfo(RhevExportDomain::MakeMachine(
                            {u"web01", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"daily"})),
                        Rhev::MachineInfo(nameless)});
  Domain.Respond(response.CloneUnit());

  const auto run = Halvcmd("list export_domain_vms --output=raw");
  EXPECT_THAT(run, FailedWith(0xFA000D, "Property 'Name' cannot be found."));
  EXPECT_EQ(Listed(run), "web01\tdaily\t7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71\n");
}

// The id given is only the first part of a GUID and reaches the request as typed, so the command
// neither completes it nor changes its case.
TEST_F(ExportDomainVms, AreImportedWithTheOverwriteModeGiven) {
  EXPECT_THAT(Halvcmd("import export_domain_vm " + Manager +
                      "--export_domain=export1 --vmname=web01 --vmid=7a1e0c52 "
                      "--target_cluster=prod --target_storage=data1 --overwrite=Guid"),
              Succeeded());
  const auto request = OnlyRequest<Rhev::MachineImportRequest>(RhevExportDomain::ImportId);
  EXPECT_EQ(request.GetSource().GetMachineName(), u"web01");
  EXPECT_EQ(request.GetSource().GetMachineID(), u"7a1e0c52");
  EXPECT_EQ(request.GetSource().GetExportStorageName(), u"export1");
  EXPECT_EQ(request.GetTarget().GetClusterName(), u"prod");
  EXPECT_EQ(request.GetTarget().GetStorageName(), u"data1");
  EXPECT_EQ(request.GetTarget().GetOverwriteMode(), Rhev::OverwriteMode::Guid);
  ExpectServer(request.GetHost(), u"rhevm.lab", {u"admin@internal", u"pw1"});

  // Without the option the mode is None. The values are read without regard to case, as Guid above
  // and NAME and BOTH here show. Each pass adds a message, so only the last one is read.
  for (const auto& [option, mode] : std::map<std::string, Rhev::OverwriteMode>{
           {"", Rhev::OverwriteMode::None},
           {"--overwrite=NAME", Rhev::OverwriteMode::Name},
           {"--overwrite=BOTH", Rhev::OverwriteMode::Both}}) {
    EXPECT_THAT(Halvcmd("import export_domain_vm --vmname=web01 " + option), Succeeded());
    const auto sent = LastRequest<Rhev::MachineImportRequest>();
    EXPECT_EQ(sent.GetTarget().GetOverwriteMode(), mode) << option;
    // A machine given by name alone leaves the id empty; the command does not look it up.
    EXPECT_EQ(sent.GetSource().GetMachineID(), u"") << option;
  }
}

TEST_F(ExportDomainVms, RefuseWhatBelongsToOtherCommands) {
  // Each option here is known to another of these commands or to another import, yet is refused
  // with the same error as an unknown one. The expected text is the name of the option.
  for (const auto& [line, option] : std::map<std::string, std::string>{
           {"list export_domain_vms --vmname=web01", "vmname"},
           {"import export_domain_vm --export_domain_id=E1", "export_domain_id"},
           {"import export_domain_vm --vmprovisioning_mode=thin", "vmprovisioning_mode"},
           {"delete export_domain_vm --overwrite=name", "overwrite"},
           {"delete export_domain_vm --target_cluster=prod", "target_cluster"}})
    EXPECT_THAT(Halvcmd(line), FailedWith(0x1510050, option)) << line;
  // A known option with a bad value gives a different error, which names both the value and the
  // parameter.
  EXPECT_THAT(Halvcmd("import export_domain_vm --overwrite=names"),
              FailedWith(0x1510019, "Value 'names' is invalid for parameter 'overwrite'."));
  // The command line is checked before any activity starts, so none of these attempts may leave a
  // message.
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

// With an id alone the name in the request stays empty. The service decides which machine is
// meant, so an ambiguous name comes back as its error and the command passes on code and text.
TEST_F(ExportDomainVms, AreDeletedByNameOrId) {
  EXPECT_THAT(Halvcmd("delete export_domain_vm " + Manager +
                      "--export_domain=export1 --export_domain_id=E1 --vmid=7A1E0C52 "
                      "--renew_hash_cache"),
              Succeeded());
  // Needs the single message of the first deletion, so it stands before the second command.
  const auto request = OnlyRequest<Rhev::DeleteExportedMachineRequest>(RhevExportDomain::DeleteId);
  ExpectResource(request.GetMachine(), u"", u"7A1E0C52");
  ExpectResource(request.GetExportStorage(), u"export1", u"E1");
  ExpectServer(request.GetHost(), u"rhevm.lab", {u"admin@internal", u"pw1"});

  Work.FailEach(Common::Error(0x40012, u"There are 2 VMs with the same name."));
  EXPECT_THAT(Halvcmd("delete export_domain_vm --vmname=web01"),
              FailedWith(0x40012, "There are 2 VMs with the same name."));
}

// Pins the serialised form of the request. The typed checks above would still pass if writer and
// reader changed together, but this one fails as soon as a property name, the order or the
// encoding changes.
TEST_F(ExportDomainVms, AreDeletedWithAnArgumentOfTheseBytes) {
  EXPECT_THAT(Halvcmd("delete export_domain_vm --rhevm=m --credentials=u,p --export_domain=d "
                      "--vmname=v"),
              Succeeded());
  Por::Blob blob;
  // The bytes are compared as Base64 text, so a mismatch is printed as a readable string. The
  // encoder returns UTF-16, hence the conversion.
  Por::Util::WriteUnitToBlob(*OnlyMessage(RhevExportDomain::DeleteId).Argument, blob);
  // The export domain by name, the manager with its logon in clear, the machine by name.
  EXPECT_EQ(
      Common::Utf16ToUtf8(Common::Base64Encode(blob)),
      "VUNQDRoAAABFAHgAcABvAHIAdABTAHQAbwByAGEAZwBlAFVDUA0EAAAASQBEAFUNAAAAAEVQDQgAAABOAGEAbQBl"
      "AFUNAgAAAGQARVQNBAAAAEkAcwBVDRwAAABSAGgAZQB2ADoAOgBSAGUAcwBvAHUAcgBjAGUARUVQDQgAAABIAG8A"
      "cwB0AFVDUA0OAAAAQQBkAGQAcgBlAHMAcwBVDQIAAABtAEVQDRYAAABDAHIAZQBkAGUAbgB0AGkAYQBsAHMAVUNQ"
      "DRAAAABQAGEAcwBzAHcAbwByAGQAVQ0CAAAAcABFUA0QAAAAVQBzAGUAcgBOAGEAbQBlAFUNAgAAAHUARVQNBAAA"
      "AEkAcwBVDS4AAABBAGMAYwBlAHMAcwBNAGEAbgBhAGcAZQBtAGUAbgB0ADoAOgBMAG8AZwBvAG4ARVQNDgAAAFYA"
      "ZQByAHMAaQBvAG4AVQgBAAAAAAAAAEVFVA0EAAAASQBzAFUNGAAAAFIAaABlAHYAOgA6AFMAZQByAHYAZQByAEVF"
      "UA0OAAAATQBhAGMAaABpAG4AZQBVQ1ANBAAAAEkARABVDQAAAABFUA0IAAAATgBhAG0AZQBVDQIAAAB2AEVUDQQA"
      "AABJAHMAVQ0cAAAAUgBoAGUAdgA6ADoAUgBlAHMAbwB1AHIAYwBlAEVFVA0EAAAASQBzAFUNRAAAAFIAaABlAHYA"
      "OgA6AEQAZQBsAGUAdABlAEUAeABwAG8AcgB0AGUAZABNAGEAYwBoAGkAbgBlAFIAZQBxAHUAZQBzAHQARUU=");
}

// Shows where an activity runs: on the machine named by --address, or on the server itself when no
// address is given. Each managed machine has its own Work, so the message counts tell them apart.
TEST_F(ExportDomainVms, AreHandledByOneMachineOfAServer) {
  ManagedMachine alpha{Service};
  ManagedMachine beta{Service};
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});
  // Only alpha gets an export domain with a machine, so the row listed below must have come from
  // alpha.
  RhevExportDomain onAlpha{alpha.Work};
  onAlpha.Add({u"web01", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"daily"});

  for (const std::string line :
       {"list export_domain_vms", "import export_domain_vm", "delete export_domain_vm"}) {
    // These commands accept a single machine, so two addresses are refused before anything is sent
    // to either.
    EXPECT_THAT(Halvcmd(line + " --service=hms --address=alpha,beta"),
                FailedWith(0x1510019, "takes one"))
        << line;
  }
  const auto run = Halvcmd("list export_domain_vms --output=raw --service=hms --address=alpha");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(Listed(run), "web01\tdaily\t7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71\n");
  EXPECT_THAT(Halvcmd("import export_domain_vm --service=hms --address=alpha"), Succeeded());
  EXPECT_THAT(Halvcmd("delete export_domain_vm --service=hms --address=beta"), Succeeded());

  // Alpha has the listing and the import, beta has the deletion. The refused commands would raise
  // these counts if they had started anything.
  EXPECT_THAT(alpha.Work.GetMessages(), SizeIs(2));
  EXPECT_THAT(beta.Work.GetMessages(), SizeIs(1));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
  // Without an address the message goes to the fixture's own Work, which was empty until now.
  EXPECT_THAT(Halvcmd("delete export_domain_vm --service=hms"), Succeeded());
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));
}

// The plain help leaves these commands out, but the full help and the help for a single command
// still describe them.
TEST_F(ExportDomainVms, AreCommandsThatTheHelpDoesNotList) {
  const auto help = Halvcmd("help");
  EXPECT_THAT(help, Succeeded());
  EXPECT_THAT(help.Out, HasSubstr("list vms"));
  EXPECT_THAT(help.Out, Not(HasSubstr("export_domain")));
  const auto full = Halvcmd("help --full");
  for (const char* command :
       {"list export_domain_vms", "import export_domain_vm", "delete export_domain_vm"})
    EXPECT_THAT(full.Out, HasSubstr(command));
  EXPECT_THAT(Halvcmd("help import export_domain_vm").Out, HasSubstr("----vmprovisioning_mode"));
}

// Runs all three commands with tracing and searches everything they leave behind for the password.
TEST_F(ExportDomainVms, ShowNoneOfTheirSecrets) {
  Domain.Add({u"web01", u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"daily"});
  std::vector<std::string> lines;
  for (const char* command :
       {"list export_domain_vms", "import export_domain_vm", "delete export_domain_vm"})
    lines.push_back(std::string(command) +
                    " --rhevm=rhevm.lab --credentials=admin@internal,hunter2");
  std::string everything;
  for (const std::string& told : RunTraced(lines, 0)) {
    // Searches for the beginning of the password only, so a shortened copy is found as well.
    EXPECT_THAT(told, Not(HasSubstr("hunter")));
    everything += told;
  }
  // The traces and the logs were there to be searched.
  for (const char* record : {"Rhev::ListExportedMachineRequest", "Rhev::MachineImportRequest",
                             "Rhev::DeleteExportedMachineRequest"})
    EXPECT_THAT(everything, HasSubstr(record));
  // The deletion ran last, so its request is the newest. It carries the whole password, which
  // proves that the password was in use and not merely dropped before the traces were written.
  EXPECT_EQ(LastRequest<Rhev::DeleteExportedMachineRequest>().GetHost().GetCredentials(),
            (Logon{u"admin@internal", u"hunter2"}));
}

}  // namespace
}  // namespace Testing
