// Which service of which machine a command runs on.

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "base/common/text_conversion.h"
#include "interfaces/machine.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

namespace MachineManager = MachineManagement::MachineManager;
using testing::IsEmpty;
using testing::SizeIs;

// The trailing space lets a test append an option directly. Text that follows an option must bring
// its own leading space, as " --credentials=" and the second argument of EjectAt do.
const std::string Eject = "eject tape --tape=T7 ";

using Target = WithTapes;

// The identifier in the last hello tells which service the program asked for. With no option it is
// 35, the same as for mms, and HMS shows that letter case does not matter. The map sorts its keys,
// so the runs do not follow the order written here; that is harmless because back() is read
// straight after each run.
TEST_F(Target, IsTheServiceThatTheOptionNames) {
  for (const auto& [option, id] : std::map<std::string, std::uint32_t>{
           {"", 35}, {"--service=mms", 35}, {"--service=HMS", 33}, {"--service=hsn", 34}}) {
    EXPECT_THAT(Halvcmd(Eject + option), Succeeded());
    EXPECT_EQ(Service.GetHellos().back().ServiceId, id) << option;
  }
  EXPECT_THAT(Halvcmd(Eject + "--service=ams"), FailedWith(0x1520003));
  // The four runs of the loop left one hello apiece. A fifth would mean that the unknown name
  // "ams" had reached the service before it was refused.
  EXPECT_THAT(Service.GetHellos(), SizeIs(4));
}

// The service is stopped first, so a command that gets as far as connecting ends with 0xB90101.
// The last expectation shows that code for a well-formed line, which proves that the three
// refusals before it came without an attempt to connect.
TEST_F(Target, IsNotNeededToRefuseOptions) {
  Service.Stop();
  EXPECT_THAT(Halvcmd(Eject + "--colour=red"), FailedWith(0x1510050, "colour"));
  // This line has two faults, an unknown option and an empty value. The unknown option must win,
  // although the value alone is refused with 0x1510042.
  EXPECT_THAT(Halvcmd("eject tape --colour=red --tape="), FailedWith(0x1510050, "colour"));
  EXPECT_THAT(Halvcmd("eject tape --tape="),
              FailedWith(0x1510042, "Value of parameter 'tape' is empty."));
  EXPECT_THAT(Halvcmd(Eject), FailedWith(0xB90101));
}

TEST_F(Target, MayBeAnotherHostWithItsOwnLogonAndCertificate) {
  Service.RequireLogon(u"al", u"hunter2");
  // ListenOnTls gives the port, which is joined to the host here so that all the runs below speak
  // to the same listener and share one remembered certificate.
  const std::string host = Eject + "--host=127.0.0.1:" + std::to_string(Service.ListenOnTls());
  EXPECT_THAT(Halvcmd(host + " --credentials=al,wrong"), FailedWith(0xB90101));

  const std::string logon = host + " --credentials=al,hunter2";
  EXPECT_THAT(Halvcmd(logon), Succeeded());
  Service.ChangeCertificate();
  // The logon is still right, so what stops this run is the certificate that was remembered
  // earlier. The text must name the option that accepts the new one, and the next run uses it.
  EXPECT_THAT(Halvcmd(logon), FailedWith(0xB90106, "--renew_hash_cache"));
  EXPECT_THAT(Halvcmd(logon + " --renew_hash_cache"), Succeeded());
  // The two messages come from the accepted logon and from the run that renewed the certificate.
  // The wrong password and the changed certificate must have stopped their runs before any work
  // was sent.
  EXPECT_THAT(Work.GetMessages(), SizeIs(2));
}

TEST_F(Target, KeepsItsCertificateWhicheverWayItsAddressIsWritten) {
  const std::string port = std::to_string(Service.ListenOnTls());
  // This first contact remembers the certificate under one spelling of the host. The spellings
  // below can fail as expected only if they lead to that same entry.
  EXPECT_THAT(Halvcmd(Eject + "--host=127.0.0.1:" + port), Succeeded());
  Service.ChangeCertificate();
  // These are other ways to write the same loopback host: 2130706433 is 127 * 16777216 + 1, the
  // four bytes read as one number, and 7f00:1 holds the same bytes in hexadecimal. If a spelling
  // had an entry of its own, nothing would be remembered for it and the changed certificate would
  // be accepted.
  for (const std::string host :
       {"127.1", "2130706433", "localhost", "LocalHost", "[::ffff:127.0.0.1]", "[::ffff:7f00:1]",
        "[0:0:0:0:0:ffff:127.0.0.1]"}) {
    EXPECT_THAT(Halvcmd(Eject + "--host=" + host + ":" + port),
                FailedWith(0xB90106, "someone may be posing"))
        << host;
  }
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));
}

TEST_F(Target, OverTlsFailsOnlyWhenItIsReachedAndAsItAlwaysDid) {
  // OpenSSL's settings leave no version that a client may speak: it cannot write its first flight.
  const std::string settings = Folder.Write("openssl.cnf",
                                            "openssl_conf = init\n"
                                            "[init]\nssl_conf = ssl\n"
                                            "[ssl]\nsystem_default = tls\n"
                                            "[tls]\nMaxProtocol = TLSv1.1\n");
  // The variable goes only to runs that are given this launch. The last run of the test omits it
  // and must succeed at the same host, which pins the failure on the settings and not on the
  // listener.
  const Launch launch{.Environment = {{"OPENSSL_CONF", settings}}};
  const std::string host = "127.0.0.1:" + std::to_string(Service.ListenOnTls());

  // The connection could not succeed here, yet the answer is about the option. Were TLS set up
  // before the options are checked, this run would end with 0xB90207 instead.
  EXPECT_THAT(Halvcmd(Eject + "--colour=red --host=" + host, launch),
              FailedWith(0x1510050, "colour"));
  const RunResult failed = Halvcmd(Eject + "--host=" + host, launch);
  EXPECT_THAT(failed, FailedWith(0xB90207, "The encrypted connection has failed: no protocols"));
  // The program does not look for this spelling before the command set reads it, so that work is
  // done only when the connection is made, as it always was.
  const RunResult unforeseen = Halvcmd(Eject + "--host " + host, launch);
  // Status and error text are compared with the earlier run as a whole, so the two spellings of
  // the option may not differ even in wording.
  EXPECT_EQ(unforeseen.Status, failed.Status);
  EXPECT_EQ(unforeseen.Err, failed.Err);
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Halvcmd(Eject + "--host=" + host), Succeeded());
}

// The refusal must quote the name with its non-ASCII letter whole. Keeping only the low byte of
// U+0131 leaves 0x31, the character '1', and the text would then show a different host from the
// one typed.
TEST_F(Target, IsNamedInUtf8) {
  // Cut to its low byte, U+0131 would be the '1' of the service's own address. The slash stops
  // the name before it is looked up.
  EXPECT_THAT(Halvcmd(Eject + "--host=127.0.0.\u0131/"),
              FailedWith(0xB90102, "'127.0.0.\u0131/' is not a host name"));
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
}

// Service plays the management server, and Alpha and Beta are machines that it has registered. A
// test that needs other records calls RegisterMachines again. The base and the members are built
// before the constructor's body, so the body may already use the machines' models, identifiers and
// addresses.
class Addresses : public WithTapes {
protected:
  // Beta's record carries no name, so it can be found by address alone. Its main address is port
  // 1, where the connection is refused, and its real one stands among the residential addresses.
  // The third record has the role ROLE_SS and is there to be rejected where a managed machine is
  // wanted.
  Addresses() {
    AddCommonTapes(Alpha.Model);
    AddCommonTapes(Beta.Model);
    // The second answers only at its last address.
    RegisterMachines(Service,
                     {{.ID = Alpha.Id, .Info = {.Name = u"Alpha"}, .MachineAddress = Alpha.Address},
                      {.ID = Beta.Id,
                       .Info = {.ResidentialAddresses = {Beta.Address}},
                       .MachineAddress = u"127.0.0.1:1"},
                      {.Info = {.Name = u"node", .Role = MachineManagement::MachineRole::ROLE_SS},
                       .MachineAddress = Alpha.Address}});
  }

  // The names are joined by commas without spaces. What is passed as more is appended as it
  // stands, so it must begin with a space.
  RunResult EjectAt(const std::string& names, const std::string& more = {}) const {
    return Halvcmd(Eject + "--service=hms --address=" + names + more);
  }

  ManagedMachine Alpha{Service};
  ManagedMachine Beta{Service};
  // This must stay below Beta, because members are initialized in the order of their declaration
  // and this one reads Beta's address. Beta comes first in the list on purpose: the tests use that
  // to tell the order on the line from the order in which machines are visited.
  const std::string Both = Common::Narrow(Beta.Address) + ",alpha";
};

TEST_F(Addresses, RunOnEachMachineAndNotOnTheServer) {
  const auto run = EjectAt(Both);

  EXPECT_THAT(run, Succeeded());
  // MatchesRegex has to match the whole output, so there is one block of text per machine and
  // nothing besides.
  EXPECT_THAT(run.Out, testing::MatchesRegex("(\nTotal time: [0-9:]+\n){2}"));
  EXPECT_THAT(Alpha.Work.GetMessages(), SizeIs(1));
  EXPECT_THAT(Beta.Work.GetMessages(), SizeIs(1));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
  // One hello is enough for both names: the server is asked in a single session and gets no work
  // of its own, as the empty list above shows.
  EXPECT_THAT(Service.GetHellos(), SizeIs(1));
}

TEST_F(Addresses, StopAtTheFirstMachineThatFails) {
  Alpha.Work.FailEach(Common::Error(0x1A3));
  // Both names Beta before Alpha, yet Alpha's failure leaves Beta without a hello. So the machines
  // are not visited in the order of the line; here the order is that in which they were
  // registered.
  EXPECT_THAT(EjectAt(Both), FailedWith(0x1A3));
  EXPECT_THAT(Beta.Service.GetHellos(), IsEmpty());

  // With its service stopped, neither of Beta's addresses answers. That gives the code for a
  // machine that cannot be reached, not the one for a name that matches nothing.
  Beta.Service.Stop();
  EXPECT_THAT(EjectAt(Common::Narrow(Beta.Address)), FailedWith(0x1510007));
}

TEST_F(Addresses, RunNothingIfOneMatchesNoMachine) {
  // "alpha" does match a machine, and still Alpha gets no hello. All the names have to be resolved
  // before the first machine is contacted, or a misspelt second name would leave the command half
  // done.
  EXPECT_THAT(EjectAt("alpha,gamma"), FailedWith(0x1512028, "'gamma'"));
  EXPECT_THAT(EjectAt("node"), FailedWith(0x1512028, "'node'"));  // It is no managed machine.
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());

  // A name matches in any letter case, another address only as the server writes it.
  RegisterMachines(Service, {{.ID = Beta.Id,
                              .Info = {.Name = u"Beta", .ResidentialAddresses = {u"Beta.lan"}},
                              .MachineAddress = Beta.Address}});
  EXPECT_THAT(EjectAt("beta.lan"), FailedWith(0x1512028, "'beta.lan'"));
  EXPECT_THAT(EjectAt("BETA.LAN"), FailedWith(0x1512028, "'BETA.LAN'"));
  EXPECT_THAT(Beta.Work.GetMessages(), IsEmpty());
  // The two items name the same machine, one by its address and one by its name in another letter
  // case. The single message below shows that it is visited once and not once per item.
  EXPECT_THAT(EjectAt("Beta.lan,bETA"), Succeeded());
  EXPECT_THAT(Beta.Work.GetMessages(), SizeIs(1));
}

TEST_F(Addresses, ThatMatchNoMachineAreQuotedAsTheLineShowsThem) {
  // A secret's name inside a name keeps back what follows it, whatever mark comes after the name:
  // the refusal, the search told on standard output, the trace and the log show it so.
  const std::string attach = "attach vault --service=hms --path=/v '--hsn=";
  // The first two lines go through the search for managed machines and the last two through that
  // for --hsn, so both must mask alike. In the first, "alpha" matches and the second item is
  // refused: everything after "x--password=" becomes one asterisk. Where a space follows the
  // option's name, the asterisk takes the place of the space too.
  const std::pair<std::string, std::string> cases[] = {
      {Eject + "--service=hms '--address=alpha,x--password=Qz8pw7Kv'", "x--password=*"},
      {Eject + "--service=hms '--address=a --password Qz8pw7Kv'", "a --password*"},
      {attach + "x--password=Qz8pw7Kv'", "x--password=*"},
      {attach + "a --password Qz8pw7Kv'", "a --password*"},
  };
  for (const auto& [line, shown] : cases) {
    SCOPED_TRACE(line);
    EXPECT_THAT(Halvcmd(line), FailedWith(0x1512028, "Cannot find machine '" + shown + "'."));
    const std::string told = RunTraced(std::vector{line}, 1).at(0);
    // This positive check must accompany the next one, since an empty or cut text would also lack
    // the secret.
    EXPECT_THAT(told, testing::HasSubstr("Cannot find machine '" + shown + "'."));
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("Qz8pw7Kv")));
  }
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(Addresses, ThatTheServerGivesAreShownAsItsTextsInTheTraceToo) {
  // The server answers with an address that holds what the line keeps back: the refusal and the
  // trace of each address tried show it as a text that a service sent.
  RegisterMachines(
      Service,
      {{.ID = Alpha.Id, .Info = {.Name = u"Qz8pw7Kv/"}, .MachineAddress = u"127.0.0.1:1"}});
  // The value follows a password mark on the line but comes back from the server as a bare name,
  // with no mark before it to hide it by. The slash in that name makes it invalid as a host, so
  // that trying it leaves a text in the trace.
  const std::string told =
      RunTraced(std::vector<std::string>{Eject + "--service=hms --address=127.0.0.1:1 "
                                                 "'--description=x--password=Qz8pw7Kv'"},
                1)
          .at(0);
  // This shows that the server's name was really tried as an address. Without it, the check for
  // the secret would pass even if the name had never been written anywhere.
  EXPECT_THAT(told, testing::HasSubstr("is not a host name"));
  EXPECT_THAT(told, testing::Not(testing::HasSubstr("Qz8pw7Kv")));
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
}

TEST_F(Addresses, NameOneMachineForACommandThatRunsOnce) {
  for (const std::string command :
       {"list activities", "delete archive --loc=/v --arc=a", "consolidate backup --loc=/v --arc=a",
        "clone disk --source=1 --target=2", "mount --loc=/v --arc=a --mount_point=/m",
        "umount --mount_point=/m", "change archive password --loc=/v --arc=a",
        "stop activity --id=1"}) {
    // Both holds two items, and these commands take one. The count is checked on the line itself:
    // the server gets no hello, so the refusal does not depend on whether the names match.
    EXPECT_THAT(Halvcmd(command + " --service=hms --address=" + Both),
                FailedWith(0x1510019,
                           "The command runs on one machine: parameter 'address' takes "
                           "one."))
        << command;
  }
  EXPECT_THAT(Service.GetHellos(), IsEmpty());

  // The same option with one item is accepted. Beta's first address refuses the connection and the
  // second answers, which still makes one hello.
  EXPECT_THAT(Halvcmd("list activities --service=hms --address=" + Common::Narrow(Beta.Address)),
              Succeeded());
  EXPECT_THAT(Beta.Service.GetHellos(), SizeIs(1));
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
}

// The record for 'db' lists several places to try, and none leads to 'db': the main address
// refuses, Alpha and stranger report other identifiers, and mute cannot report one. Holding valid
// tickets must not be enough to be given the command.
TEST_F(Addresses, ThatTheServerDoesNotGiveMustLeadToTheMachineItself) {
  // Both hold the server's tickets, like every machine that it manages.
  ManagedMachine stranger{Service};
  ManagedMachine mute{Service};
  AddCommonTapes(stranger.Model);
  AddCommonTapes(mute.Model);
  mute.Service.Fail(MachineManager::GetMachineID, 0x40011);
  // No service in this test answers with this identifier, so whatever responds at one of the
  // record's addresses is bound to fail the comparison.
  const Common::Guid db = Common::CreateGuid();
  RegisterMachines(Service, {{.ID = Alpha.Id, .MachineAddress = Alpha.Address},
                             {.ID = db,
                              .Info = {.Name = u"db",
                                       .OriginalName = Alpha.Address,
                                       .ResidentialAddresses = {stranger.Address, mute.Address}},
                              .MachineAddress = u"127.0.0.1:1"}});

  // The text gives both sides of the comparison: the identifier that the service reported and the
  // one that the server registered. The trace at the end of the test is searched for the same
  // words.
  const std::string other = "is machine " + Common::Narrow(Common::GuidToText(stranger.Id)) +
                            ", not 'db' (127.0.0.1:1), which the management server has registered "
                            "as " +
                            Common::Narrow(Common::GuidToText(db));
  const auto run = EjectAt("db");
  EXPECT_THAT(run, FailedWith(0x1510007, "Cannot tell whether the service at '" +
                                             Common::Narrow(mute.Address) + "' is 'db'"));
  EXPECT_THAT(run.Err, testing::HasSubstr("The command has failed on 'db' (127.0.0.1:1)."));
  // Each address tried is named, with why it was not taken.
  const auto at = [&](const ManagedMachine& machine) {
    const std::string address = Common::Narrow(machine.Address);
    return "'" + address + "' (The service at '" + address + "' ";
  };
  EXPECT_THAT(run.Err, testing::HasSubstr("Failed to connect to Halvane Managed Machine Service. "
                                          "'db' (127.0.0.1:1) was tried at: '127.0.0.1:1' "
                                          "(Connection refused); " +
                                          at(Alpha) + "is machine " +
                                          Common::Narrow(Common::GuidToText(Alpha.Id)) + ", not"));
  // The record's name is tried as a host name as well, so this expectation rests on 'db' not
  // resolving where the test runs.
  EXPECT_THAT(run.Err, testing::HasSubstr("; 'db' (The host name cannot be resolved"));
  EXPECT_THAT(run.Err, testing::HasSubstr("; " + at(stranger) + other));
  EXPECT_THAT(
      run.Err,
      testing::HasSubstr("; '" + Common::Narrow(mute.Address) +
                         "' (Cannot tell whether the service at '" + Common::Narrow(mute.Address) +
                         "' is 'db' (127.0.0.1:1), which the management server has registered.)."));
  // Each service that answers is asked for its identifier once, and a wrong or failed answer ends
  // the contact there, before any work is sent.
  for (ManagedMachine* machine : {&Alpha, &stranger, &mute}) {
    EXPECT_THAT(machine->Service.GetCalls(MachineManager::GetMachineID), SizeIs(1));
    EXPECT_THAT(machine->Work.GetMessages(), IsEmpty());
  }

  const std::vector<std::string> trace =
      RunTraced(std::vector{Eject + "--service=hms --address=db"}, 1);
  EXPECT_THAT(trace, testing::Contains(testing::HasSubstr(other)));
}

// A library that the connection needs and cannot load is named as what failed, and no other address
// is tried after it: the machine was not reached at any.
TEST_F(Addresses, StopAtALibraryThatCannotBeLoaded) {
  // The loader looks for libssl by its soname where the variable says first: there it lacks the
  // functions that the program calls.
  std::filesystem::create_directories(Folder / "other");
  // The copy is a genuine shared library under the wrong name, so the loader accepts the file and
  // the failure comes later, at the first missing function. That is why the expected text speaks
  // of an undefined symbol and not of a missing file.
  std::filesystem::copy_file(GetBuiltFile("lib/halvane/libklt5plans.so"),
                             Folder / "other/libssl.so.3");
  const Launch other{.Environment = {{"LD_LIBRARY_PATH", Folder / "other"}}};
  // Alpha's address, then its name; Beta's first address refuses, and only its second is TLS.
  for (const std::string& names : {std::string("Alpha"), Common::Narrow(Beta.Address)}) {
    const auto run = Halvcmd(Eject + "--service=hms --address=" + names, other);
    EXPECT_THAT(
        run, FailedWith(0xE600A0, "Failed to load the library that the command needs: " +
                                      (Folder / "other/libssl.so.3") + ": undefined symbol: SSL_"))
        << names;
    // These two checks show that the search has stopped. Had it gone on, the error would list the
    // addresses that were tried, and for Alpha it would also say that its name is no known host.
    EXPECT_THAT(run.Err, testing::Not(testing::HasSubstr("Failed to connect"))) << names;
    EXPECT_THAT(run.Err, testing::Not(testing::HasSubstr("host name"))) << names;
  }
  EXPECT_THAT(Alpha.Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Beta.Work.GetMessages(), IsEmpty());
}

/// An activity of the history that a service keeps, on the machine of that name.
Por::Unit ActivityOn(const char16_t* name, const std::u16string& machine) {
  Por::Unit row = Por::Composite{{"Name", name}, {"ID", Common::CreateGuid()}, {"State", 5u}};
  row.Set("Details.Specific", u"Business");
  // This is the value that the test below reads back from the listing and passes to --address, so
  // it has to be something that the server's records can match.
  row.Set("Details.MachineName", machine);
  return row.AddTrait("Is", u"Tol::History::Plain::Activity");
}

TEST_F(Addresses, TheMachineThatTheServersActivitiesShowGivenBackRunsTheCommandThere) {
  // The server's history names each machine as it knows it: by its name, in any letter case, or
  // by an address where it answers.
  Model.Add(ActivityOn(u"backup", u"ALPHA"));
  Model.Add(ActivityOn(u"restore", Beta.Address));
  Alpha.Model.Add(ActivityOn(u"on alpha", u"Alpha"));
  Beta.Model.Add(ActivityOn(u"on beta", Beta.Address));
  const auto listed = Halvcmd("list activities --service=hms --output=raw");
  ASSERT_THAT(listed, Succeeded());
  // FirstCells runs the first cells together: "backup" and "restore" give "backuprestore". This
  // also fixes the order of the rows, on which the pairing with the expected machines below
  // depends.
  EXPECT_EQ(FirstCells(listed.Out), "backuprestore");
  const std::vector<std::string> machines = CellsOfColumn(listed.Out, 1);
  // The loop indexes expected by row, and that array has two entries. The assertion stops the test
  // before a third row could read past its end.
  ASSERT_EQ(machines.size(), 2u);

  const std::pair<std::string, ManagedMachine*> expected[] = {{"on alpha", &Alpha},
                                                              {"on beta", &Beta}};
  for (std::size_t row = 0; row < machines.size(); ++row) {
    SCOPED_TRACE(machines[row]);
    const auto& [shown, machine] = expected[row];
    // The cell goes back on the line exactly as it was shown. In the first pass "ALPHA" has to
    // find the machine registered as "Alpha" and list its own "on alpha"; in the second, Beta's
    // address has to list "on beta".
    const auto run =
        Halvcmd("list activities --service=hms --output=raw --address=" + machines[row]);
    ASSERT_THAT(run, Succeeded());
    EXPECT_EQ(FirstCells(run.Out), shown);
    EXPECT_THAT(machine->Service.GetHellos(), SizeIs(1));
  }
}

TEST_F(Addresses, OfAMachineWithoutAnIdAreNone) {
  RegisterMachines(Service,
                   {{.ID = Alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = Alpha.Address},
                    {.Info = {.Name = u"beta", .ResidentialAddresses = {Alpha.Address}},
                     .MachineAddress = Beta.Address}});
  // Beta's record has a fitting name and live addresses but no identifier, so nothing that answers
  // there could be checked against it. It counts as not found, and because one name fails, "alpha"
  // is not run either.
  EXPECT_THAT(EjectAt("alpha,beta"), FailedWith(0x1512028, "Cannot find machine 'beta'."));
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Beta.Service.GetHellos(), IsEmpty());
}

/// The pin that a contact with the machine keeps, in the program's home.
std::string PinOf(const ManagedMachine& machine) {
  std::string name = Common::Narrow(machine.Address);
  // A machine's address has the form host:port, so port 4433 gives a file name that ends in
  // "_4433". The tests plant and read pins under this name, so it must agree with the one that the
  // program writes.
  std::ranges::replace(name, ':', '_');
  return ".config/Halvane/hash_cache/" + name;
}

/// What the pin is: nothing, a pipe, a link, or a file and what it holds.
std::string PinState(const TemporaryFolder& home, const ManagedMachine& machine) {
  const std::string pin = home / PinOf(machine);
  // symlink_status describes the link itself, where status would follow it and report a regular
  // file. Asking for the type first also keeps the pipe from being opened, which could block for
  // want of a writer.
  switch (std::filesystem::symlink_status(pin).type()) {
    case std::filesystem::file_type::not_found:
      return "none";
    case std::filesystem::file_type::regular:
      return home.Read(PinOf(machine));
    default:
      return "other";
  }
}

// One row of the table in the test below. The records are made by a function, so a row can be
// registered more than once and receives the fixture's machines as arguments. All the lines of a
// row share its one code, while each has its own text.
struct Contradiction {
  std::string Case;
  /// What the server registers, beside the machine alpha at its own address.
  std::function<std::list<MachineManagement::Machine>(const ManagedMachine& alpha,
                                                      const ManagedMachine& beta)>
      Registered;
  // Each pair is a command line and a text that its refusal must contain.
  std::vector<std::pair<std::string, std::string>> LinesAndTexts;
  Common::ErrorCode Code;
  /// Plants a pin before the lines run.
  std::function<void(const TemporaryFolder& home, const ManagedMachine& alpha,
                     const ManagedMachine& beta)>
      Pin = {};
};

TEST_F(Addresses, ThatContradictThemselvesAreRefusedBeforeAnythingRuns) {
  using MachineManagement::MachineRole;
  const std::string alpha = Common::Narrow(Alpha.Address);
  const std::string beta = Common::Narrow(Beta.Address);
  const std::string alphaId = Common::Narrow(Common::GuidToText(Alpha.Id));
  const std::string betaId = Common::Narrow(Common::GuidToText(Beta.Id));
  // The same refusal is expected from two unlike commands, one that changes something and one that
  // only lists. This shows that the machine is checked before either begins.
  const auto dispatched = [](const std::string& text) {
    return std::vector<std::pair<std::string, std::string>>{
        {Eject + "--service=hms --address=alpha", text},
        {"list vaults --service=hms --address=alpha", text}};
  };
  // This line looks up its machine through --hsn, which accepts records with the role ROLE_SS,
  // while --address accepts managed machines. The last two rows depend on that difference.
  const std::string attach = "attach vault --service=hms --path=/v --hsn=";
  const Common::Guid node = Common::CreateGuid();
  const Common::Guid twin = Common::CreateGuid();

  // The second row is used again by its index after the loop, so a row inserted before it would
  // change what the end of the test checks.
  const Contradiction cases[] = {
      {"The server registers alpha where beta answers",
       [](auto& alpha, auto& beta) {
         // The record joins Alpha's identifier to Beta's address. Beta answers truthfully with its
         // own identifier, and that mismatch is what must stop the command.
         return std::list<MachineManagement::Machine>{
             {.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = beta.Address}};
       },
       dispatched("The service at '" + beta + "' is machine " + betaId + ", not 'alpha' (" + beta +
                  "), which the management server has registered as " + alphaId + "."),
       0x1510007},
      {"An impostor answers at another address of alpha",
       [](auto& alpha, auto& beta) {
         // Nothing accepts connections at the main address, so the search goes on to the
         // residential one, where Beta answers. Being listed by the server does not spare that
         // address the check.
         return std::list<MachineManagement::Machine>{
             {.ID = alpha.Id,
              .Info = {.Name = u"alpha", .ResidentialAddresses = {beta.Address}},
              .MachineAddress = u"127.0.0.1:1"}};
       },
       dispatched("The service at '" + beta + "' is machine " + betaId +
                  ", not 'alpha' (127.0.0.1:1)"),
       0x1510007},
      {"Alpha's pin is a pipe",
       [](auto& alpha, auto&) {
         return std::list<MachineManagement::Machine>{
             {.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address}};
       },
       dispatched("'" + PinOf(Alpha).substr(PinOf(Alpha).rfind('/') + 1) +
                  "' is not a file of its own"),
       0xB90108,
       [](auto& home, auto& alpha, auto&) {
         // mkfifo creates no folders, and the loop removes this one before each row. ASSERT_EQ
         // leaves the enclosing function by a plain return, so the lambda has to return void.
         std::filesystem::create_directories(home / ".config/Halvane/hash_cache");
         ASSERT_EQ(mkfifo((home / PinOf(alpha)).c_str(), 0600), 0);
       }},
      {"Alpha's pin is a link to beta's",
       [](auto& alpha, auto&) {
         return std::list<MachineManagement::Machine>{
             {.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address}};
       },
       dispatched("'" + PinOf(Alpha).substr(PinOf(Alpha).rfind('/') + 1) + "' is a link"), 0xB90108,
       [](auto& home, auto& alpha, auto& beta) {
         // Beta's pin is a regular file of the usual form, 64 digits and a line end, so the link
         // is what the program objects to and not the content behind it.
         home.Write(PinOf(beta), std::string(64, '0') + '\n');
         std::filesystem::create_symlink(home / PinOf(beta), home / PinOf(alpha));
       }},
      {"Two storage nodes match in different letter case",
       [&](auto& alpha, auto& beta) {
         // "nOdE" matches the first record by its name and the third by its original name. The
         // second, 'Node', also matches by letters but lacks the role, so the refusal must list
         // two machines and not three.
         return std::list<MachineManagement::Machine>{
             {.ID = node,
              .Info = {.Name = u"node", .Role = MachineRole::ROLE_SS},
              .MachineAddress = alpha.Address},
             {.ID = Common::CreateGuid(),
              .Info = {.Name = u"Node"},
              .MachineAddress = beta.Address},
             {.ID = twin,
              .Info = {.OriginalName = u"NODE", .Role = MachineRole::ROLE_SS},
              .MachineAddress = beta.Address}};
       },
       {{attach + "nOdE",
         "'nOdE' names more than one machine: 'node' (" + alpha + "), 'NODE' (" + beta + ")."}},
       0x1512048},
      {"No machine of its kind matches",
       [&](auto& alpha, auto& beta) {
         // Names that exist are tried against the wrong kind in both directions: alpha is no
         // storage node and beta is no managed machine. Both get the same answer as "gamma", which
         // is not registered at all.
         return std::list<MachineManagement::Machine>{
             {.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
             {.ID = node,
              .Info = {.Name = u"beta", .Role = MachineRole::ROLE_SS},
              .MachineAddress = beta.Address}};
       },
       {{attach + "alpha", "Cannot find machine 'alpha'."},
        {attach + "gamma", "Cannot find machine 'gamma'."},
        {Eject + "--service=hms --address=beta", "Cannot find machine 'beta'."}},
       0x1512028},
  };

  for (const Contradiction& row : cases) {
    SCOPED_TRACE(row.Case);
    // A pipe, link or file planted by the previous row would otherwise decide the outcome of this
    // one.
    std::filesystem::remove_all(Folder / ".config/Halvane/hash_cache");
    RegisterMachines(Service, row.Registered(Alpha, Beta));
    // An empty std::function tests as false, and calling it would throw, so rows that plant
    // nothing are skipped here.
    if (row.Pin)
      row.Pin(Folder, Alpha, Beta);
    const auto pins = [&] { return std::pair(PinState(Folder, Alpha), PinState(Folder, Beta)); };
    // The state is taken after planting and before the first line runs. The comparison at the end
    // therefore catches a pin that was added, replaced or removed, on either machine.
    const auto planted = pins();
    for (const auto& [line, text] : row.LinesAndTexts)
      EXPECT_THAT(Halvcmd(line), FailedWith(row.Code, text)) << line;

    EXPECT_THAT(Work.GetMessages(), IsEmpty());
    // The services keep their counts from row to row. Comparing all the messages with the calls of
    // GetMachineID still works, since the two totals stay equal for as long as nothing else is
    // sent.
    for (ManagedMachine* machine : {&Alpha, &Beta}) {
      // Asked who it is, and nothing else.
      EXPECT_EQ(machine->Service.GetMessages().size(),
                machine->Service.GetCalls(MachineManager::GetMachineID).size());
    }
    EXPECT_EQ(pins(), planted) << "no certificate is remembered";
  }

  // What the impostor showed was not kept: when the machine itself answers there, it is taken.
  RegisterMachines(Service, cases[1].Registered(Alpha, Beta));
  // Beta now reports Alpha's identifier, so the address that was refused in the second row leads
  // to the registered machine.
  Beta.Service.Handle(MachineManager::GetMachineID, [&](Common::Guid& id) { id = Alpha.Id; });
  EXPECT_THAT(EjectAt("alpha"), Succeeded());
  EXPECT_THAT(Beta.Work.GetMessages(), SizeIs(1));
  // The last row left no pin, so this file was written by the run just above. A certificate is
  // remembered once the identifier has matched, which is why the refused runs left nothing.
  EXPECT_THAT(Folder.Read(PinOf(Beta)), testing::MatchesRegex("[0-9a-f]{64}\n"));
}

TEST_F(Addresses, RefuseARecordOfAnIdThatWasNotAsked) {
  // Asked for alpha's id, the server describes beta under an id of its own.
  Service.Handle(MachineManagement::CentralizedMachineManager::GetMachineIDList,
                 [&](const auto&, std::list<Common::Guid>& ids) { ids = {Alpha.Id}; });
  // The record's name is the one asked for and its address is live. The identifier alone is wrong,
  // so without comparing it to the one requested the command would run on Beta.
  Service.Handle(
      MachineManagement::CentralizedMachineManager::GetMachineList,
      [&](const auto&, std::list<MachineManagement::Machine>& machines) {
        machines = {{.ID = Beta.Id, .Info = {.Name = u"alpha"}, .MachineAddress = Beta.Address}};
      });

  EXPECT_THAT(EjectAt("alpha"),
              FailedWith(0xB90402, "for '" + Common::Narrow(Common::GuidToText(Alpha.Id)) +
                                       "' with an item of '" +
                                       Common::Narrow(Common::GuidToText(Beta.Id)) + "'"));
  EXPECT_THAT(Alpha.Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Beta.Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Beta.Service.GetHellos(), IsEmpty());
}

TEST_F(Addresses, EndAtACertificateThatIsNotTheOnePinned) {
  // The machine also answers at a second address, where nothing has been pinned yet.
  ManagedMachine twin{Service};
  // The twin would pass the check of the identifier, and no certificate is remembered at its
  // address. If the search moved on after the refusal at Alpha, the command would run there.
  twin.Service.Handle(MachineManager::GetMachineID, [&](Common::Guid& id) { id = Alpha.Id; });
  RegisterMachines(Service, {{.ID = Alpha.Id,
                              .Info = {.Name = u"alpha", .ResidentialAddresses = {twin.Address}},
                              .MachineAddress = Alpha.Address}});
  EXPECT_THAT(EjectAt("alpha"), Succeeded());
  Alpha.Service.ChangeCertificate();

  const std::string posing =
      "The certificate of '127.0.0.1' is not the one that it had before, "
      "so someone may be posing as that host.";
  // Both passes must fail alike. With --host, --renew_hash_cache accepts a changed certificate;
  // for a machine found through the server it must not.
  for (const std::string renew : {"", " --renew_hash_cache"}) {
    const auto run = EjectAt("alpha", renew);
    EXPECT_THAT(run, FailedWith(0xB90106, posing)) << renew;
    EXPECT_THAT(run.Err, testing::HasSubstr("The command has failed on 'alpha' (" +
                                            Common::Narrow(Alpha.Address) + ")."));
  }
  // A changed certificate ends the search, unlike a refused connection, after which the next
  // address is tried. The one message counted below is from the run before the change.
  EXPECT_THAT(twin.Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Alpha.Work.GetMessages(), SizeIs(1));
}

TEST_F(Addresses, HoldAMachineToTheCertificateRememberedAtItsOtherAddresses) {
  // Two more services answer with the machine's id: one shows its certificate, the other its own.
  ManagedMachine same{Service};
  ManagedMachine twin{Service};
  AddCommonTapes(same.Model);
  AddCommonTapes(twin.Model);
  same.Service.ChangeCertificate(Alpha.Service.GetAuthority());
  // Both services pass the check of the identifier, so the certificate is the one thing left that
  // can tell them apart.
  for (ManagedMachine* machine : {&same, &twin})
    machine->Service.Handle(MachineManager::GetMachineID, [&](Common::Guid& id) { id = Alpha.Id; });
  const auto registerAt = [&](const ManagedMachine& other) {
    RegisterMachines(Service, {{.ID = Alpha.Id,
                                .Info = {.Name = u"alpha", .ResidentialAddresses = {other.Address}},
                                .MachineAddress = Alpha.Address}});
  };
  registerAt(same);
  EXPECT_THAT(EjectAt("alpha"), Succeeded());
  // The run above has remembered the certificate at Alpha's own address. With Alpha stopped, the
  // next runs have to fall back on the other address in the record.
  Alpha.Service.Stop();

  // Nothing is remembered at this second address, but the certificate shown equals the one kept
  // for the machine's first address, so the command goes through.
  EXPECT_THAT(EjectAt("alpha"), Succeeded());
  EXPECT_THAT(same.Work.GetMessages(), SizeIs(1));

  registerAt(twin);
  const std::string alpha = Common::Narrow(Alpha.Address);
  // The twin has the right identifier and no pin of its own, yet its certificate differs from the
  // one kept at Alpha's address. The refusal has to name both places: where it was shown and where
  // the other is remembered.
  const auto run = EjectAt("alpha");
  EXPECT_THAT(run, FailedWith(0xB90106, "The certificate of '" + Common::Narrow(twin.Address) +
                                            "' is not the one that is remembered for 'alpha' (" +
                                            alpha + ") at '" + alpha +
                                            "', so someone may be posing as that machine."));
  EXPECT_THAT(run.Err, testing::HasSubstr("The command has failed on 'alpha' (" + alpha + ")."));
  EXPECT_THAT(twin.Work.GetMessages(), IsEmpty());
}

TEST_F(Addresses, ThatNameSeveralMachinesAreRefused) {
  const std::string alpha = Common::Narrow(Alpha.Address);
  const std::string beta = Common::Narrow(Beta.Address);
  RegisterMachines(Service,
                   {{.ID = Alpha.Id, .Info = {.Name = u"web"}, .MachineAddress = Alpha.Address},
                    {.ID = Beta.Id,
                     .Info = {.Name = u"db", .OriginalName = u"WEB"},
                     .MachineAddress = Beta.Address},
                    {.ID = Common::CreateGuid(),
                     .Info = {.Name = Alpha.Address},
                     .MachineAddress = u"127.0.0.1:1"}});

  // "db" matches one record, but "web" matches Alpha's name and Beta's original name "WEB". The
  // machines are listed by their names, so Beta appears as 'db', and the good first item does not
  // run.
  EXPECT_THAT(EjectAt("db,web"),
              FailedWith(0x1512048, "'web' names more than one machine: 'web' (" + alpha +
                                        "), 'db' (" + beta + ")."));
  // An address can be ambiguous too: this text is where Alpha answers and also the name of the
  // third record.
  EXPECT_THAT(EjectAt(alpha),
              FailedWith(0x1512048, "'" + alpha +
                                        "' names more than one machine: "
                                        "'web' (" +
                                        alpha + "), '" + alpha + "' (127.0.0.1:1)."));
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Beta.Service.GetHellos(), IsEmpty());
}

TEST_F(Addresses, RunNothingOnAMachineThatTheServerListsTwice) {
  // Two records of one id: which of them the server means is not known, even when they agree.
  const MachineManagement::Machine alpha{
      .ID = Alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = Alpha.Address};
  // The records are identical, so choosing either would lead to the same place. The answer is
  // refused all the same, as two items for one identifier, and not as a name that fits several
  // machines.
  RegisterMachines(Service, {alpha, alpha});
  EXPECT_THAT(EjectAt("alpha"),
              FailedWith(0xB90403,
                         "The service has answered "
                         "CentralizedMachineManager.GetMachineList for '" +
                             Common::Narrow(Common::GuidToText(Alpha.Id)) + "' with 2 items"));
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Alpha.Work.GetMessages(), IsEmpty());
}

TEST_F(Addresses, ThatFailSayWhereTheCommandRanAndWhereNot) {
  ManagedMachine gamma{Service};
  RegisterMachines(Service,
                   {{.ID = Alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = Alpha.Address},
                    {.ID = Beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = Beta.Address},
                    {.ID = gamma.Id, .Info = {.Name = u"gamma"}, .MachineAddress = gamma.Address}});
  // Alpha is left to succeed, Beta fails and gamma comes after it, so a single run has one machine
  // in each of the three states that the message reports.
  Beta.Work.FailEach(Common::Error(0x1A3));

  // The line begins with gamma, yet gamma is the one not reached: the visits follow alpha, beta,
  // gamma, as registered. This is why the message has to say where the command ran, as the line
  // does not tell.
  const auto run = EjectAt("gamma,alpha,beta", " --log=log --log_format=unstructured");

  const std::string where = "The command has failed on 'beta' (" + Common::Narrow(Beta.Address) +
                            "). It has run on 'alpha' (" + Common::Narrow(Alpha.Address) +
                            "). It has not been run on 'gamma' (" + Common::Narrow(gamma.Address) +
                            ").";
  EXPECT_THAT(run, FailedWith(0x151204A, where));
  // The same run must match both codes: 0x151204A tells how far the command got, and Beta's own
  // error is kept beside it as the cause.
  EXPECT_THAT(run, FailedWith(0x1A3));
  EXPECT_THAT(Folder.Read("log"), testing::HasSubstr(where));
  EXPECT_THAT(Alpha.Work.GetMessages(), SizeIs(1));
  EXPECT_THAT(gamma.Service.GetHellos(), IsEmpty());
}

TEST_F(Addresses, AreRefusedOffAManagementServer) {
  // A user who names a machine never means the one that the target is.
  for (const std::string service : {"", " --service=mms", " --service=hsn"}) {
    // Both commands end in a space, as the option follows directly. One can run on several
    // machines and the other on one, and the refusal must not depend on that.
    for (const std::string& command : {Eject, std::string("list activities ")}) {
      EXPECT_THAT(Halvcmd(command + "--address=alpha" + service),
                  FailedWith(0x151204B,
                             "Parameter 'address' names machines that a management "
                             "server has registered, and so needs one as the target: "
                             "--service=hms."))
          << command << service;
    }
  }
  // The kind of target is known from the line, so neither the service nor a machine is contacted
  // before the refusal.
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
  EXPECT_THAT(Alpha.Service.GetHellos(), IsEmpty());
}

}  // namespace
}  // namespace Testing
