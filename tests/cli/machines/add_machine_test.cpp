// Registering a machine or a storage node with the management server that is the target.

#include "base/common/text_conversion.h"
#include "interfaces/machine.h"
#include "interfaces/security_manager.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/fake_service/security/security_manager.h"

namespace Testing {
namespace {

using namespace MachineManagement;
using namespace SecurityManagement;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Runs the command line client against fake services and checks what it prints, which calls each
// service got, and in what order. The fixture gives the management server, a machine and a storage
// node answers that let a registration succeed; a test then replaces the answer it is about and
// runs the command. The services keep their records for the length of a test, so a test with
// several runs counts the messages before a run and looks past them. The cases rest on one order:
// read from the machine, let the server trust it, let it trust the server, then add.
constexpr Common::Guid ServerId = Common::MakeGuid("5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32");
// The ids differ only in their last two digits, 32, 35 and 34. The expected error texts below
// spell them out in full, so a change here has to be made there too.
constexpr Common::Guid MachineId = Common::MakeGuid("5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F35");
constexpr Common::Guid NodeId = Common::MakeGuid("5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F34");

/// The methods of the calls that a service got, in their order.
std::vector<Fake::MethodKey> MethodsOf(Fake::FakeService& service) {
  // Each key pairs the component with the method, so calls to different managers stay apart in one
  // list that can be compared with an expected sequence.
  std::vector<Fake::MethodKey> methods;
  for (const Ipc::CallMessage& call : service.GetMessages())
    methods.emplace_back(call.ComponentId, call.MethodId);
  return methods;
}

/// The target, CliTest's service, is the management server; the machine and the storage node
/// listen on ports of their own, and take one logon.
class AddMachine : public CliTest {
protected:
  // Both services already listen when this body runs, as the member initializers have opened their
  // ports. The answers only have to be in place before a test starts the client.
  AddMachine() {
    Fake::ServeTickets(Service);
    Service.Handle(MachineManager::GetMachineID, [](Common::Guid& id) { id = ServerId; });
    Service.Succeed(SecurityManager::AddTrustedCertificate);
    // As a server registers a machine: under the id and name that it gives of itself.
    Service.Handle(CentralizedMachineManager::AddMachine, [](const MachineCredentials& credentials,
                                                             MachineManagement::Machine& added) {
      // ROLE_SS gets the storage node's id and name, and the other role the machine's. The address
      // is echoed as it came, so this answer passes the client's comparison with the machine that
      // it asked to add.
      const bool node = credentials.Role == MachineRole::ROLE_SS;
      added = {.ID = node ? NodeId : MachineId,
               .Info = {.Name = node ? u"node01" : u"machine01", .Role = credentials.Role},
               .MachineAddress = credentials.MachineAddress};
    });
    // The literals decay to pointers, so both tuples have one type although the names differ in
    // length; the braced list could not be deduced otherwise.
    for (const auto& [machine, serviceId, id, name] :
         {std::tuple{&Machine, 35u, MachineId, u"machine01"},
          std::tuple{&Node, 34u, NodeId, u"node01"}}) {
      Fake::ServeTickets(*machine);
      machine->Succeed(SecurityManager::AddTrustedService);
      // This is the logon that Line() types. Another password makes the command fail with 0xB90101
      // before the server gets a call.
      machine->RequireLogon(u"admin", u"machine-pw");
      machine->ServeOnly(serviceId);
      // The handlers run long after this loop, so they copy the id, and for the name a pointer to
      // a literal, instead of referring to the loop's variables.
      machine->Handle(MachineManager::GetMachineID, [id](Common::Guid& own) { own = id; });
      machine->Handle(MachineManager::GetMachineInfo,
                      [name](MachineInfo& info) { info = {.Name = name}; });
    }
  }

  /// "--machine_address=127.0.0.1:<port> --credentials=admin,machine-pw", after the command.
  std::string Line(std::string_view command, const Fake::FakeService& machine) const {
    // The service is told by its address in memory, not by its contents. Pass only Machine or
    // Node: a service that is not Machine gets the port of Node.
    const std::string& port = &machine == &Machine ? MachinePort : NodePort;
    return std::string(command) + " --service=hms --machine_address=127.0.0.1:" + port +
           " --credentials=admin,machine-pw";
  }

  Fake::FakeService Machine;
  Fake::FakeService Node;
  // The ports must stay declared after the services, since members are initialized in the order of
  // declaration and these initializers already call ListenOnTls() on them.
  const std::string MachinePort = std::to_string(Machine.ListenOnTls());
  const std::string NodePort = std::to_string(Node.ListenOnTls());
};

// Both commands run in one test against one server. Each case has a machine of its own, whose
// records start empty, while those of the server pile up.
TEST_F(AddMachine, TrustsTheMachineOfTheAddressTypedAndThenAddsIt) {
  const struct {
    std::string_view Command;
    // A reference, so that the checks below can compare its address with that of Machine to choose
    // the port and the role.
    Fake::FakeService& Added;
    std::uint32_t ServiceId;
    std::string_view Role;
  } cases[] = {
      {"add machine", Machine, 35, "ROLE_MMS"},
      {"attach storagenode", Node, 34, "ROLE_SS"},
  };
  for (const auto& [command, added, serviceId, role] : cases) {
    const std::string line = Line(command, added);
    // The second case starts behind the four calls that the first one left at the server.
    const std::size_t before = Service.GetMessages().size();
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, Succeeded()) << line;
    EXPECT_EQ(run.Out, "");

    // The logon went to that machine's service, and to no other.
    ASSERT_EQ(added.GetHellos().size(), 1u) << line;
    // The service id tells the kinds apart: 35 for a managed machine, 34 for a storage node. The
    // assertion above has to stop the test on an empty list, as the index is not checked.
    EXPECT_EQ(added.GetHellos()[0].ServiceId, serviceId);
    EXPECT_EQ(added.GetHellos()[0].UserName, u"admin");
    EXPECT_EQ(added.GetHellos()[0].Password, u"machine-pw");
    // It tells of itself before anything changes.
    EXPECT_THAT(MethodsOf(added),
                ElementsAre(Fake::MethodKey(MachineManager::GetMachineID),
                            Fake::MethodKey(MachineManager::GetMachineInfo),
                            Fake::MethodKey(SecurityManager::GetServerCertificate),
                            Fake::MethodKey(SecurityManager::AddTrustedService)));

    // Trust comes first: the server takes the machine's certificate before it adds the machine.
    const std::vector<Fake::MethodKey> atServer = MethodsOf(Service);
    // The parentheses matter: with braces this would be a vector that holds the two iterators, not
    // the calls between them.
    EXPECT_THAT(std::vector(atServer.begin() + before, atServer.end()),
                ElementsAre(Fake::MethodKey(SecurityManager::GetCertificate),
                            Fake::MethodKey(MachineManager::GetMachineID),
                            Fake::MethodKey(SecurityManager::AddTrustedCertificate),
                            Fake::MethodKey(CentralizedMachineManager::AddMachine)));
    // The second argument is the service that the certificate is trusted for, so the server must
    // be told 35 or 34 to match the logon. The last call is the one of this run.
    EXPECT_EQ(std::get<1>(Service.GetCalls(SecurityManager::AddTrustedCertificate).back()),
              serviceId);

    const std::string address = "127.0.0.1:" + (&added == &Machine ? MachinePort : NodePort);
    // The call has two parameters: the credentials, and the machine that the server fills in. Both
    // are looked at here as the client sent them.
    const auto [credentials, machine] =
        Service.GetCalls(CentralizedMachineManager::AddMachine).back();
    EXPECT_EQ(credentials, (MachineCredentials{
                               Common::Widen(address), u"admin", u"machine-pw",
                               &added == &Machine ? MachineRole::ROLE_MMS : MachineRole::ROLE_SS}));
    // The client sends no id of its own choosing; the id comes back in the server's answer.
    EXPECT_TRUE(machine.ID.IsNull());
    // The logon goes obscured.
    const std::string obscured =
        "<traits><trait  name=\"Obscured\" type=\"NilValue\"></trait></traits>";
    // The credentials compared above are already readable again, so they cannot show how the logon
    // travelled. Only the text of the packet does.
    const std::string packet =
        Service.GetMessages(CentralizedMachineManager::AddMachine).back().Packet;
    // Address and role travel as plain text, user name and password do not. The obscured values
    // are compared literally, so the same logon under the same key has to give the same text in
    // each run.
    EXPECT_THAT(packet, HasSubstr("<credentials><MachineAddress>" + address +
                                  "</MachineAddress><UserLogon>"
                                  "cqzmownK6b+3hv7EyLdnD+2Hs1D6j2FST0Lg4cYlS/4=" +
                                  obscured +
                                  "</UserLogon><UserPassword>"
                                  "cqzmownK6b+3hv7EyLdnD+2Hs1D6j21SM1XPq9EkrUfwCfOsdXWRaUDB" +
                                  obscured + "</UserPassword><Role><MachineRole>" +
                                  std::string(role) + "</MachineRole></Role></credentials>"));
    EXPECT_THAT(packet, Not(HasSubstr("machine-pw")));
  }
}

// The cases go from a missing option to a refusal by the server, and each pins down how many steps
// were taken before the end. The first four leave Sent empty: the server must not have got a
// single call.
TEST_F(AddMachine, StopsAtTheFirstStepThatFails) {
  const std::string_view refused = "The machine is registered already.";
  // This stands for all the cases, but only the last gets as far as AddMachine and can meet it.
  Service.Fail(CentralizedMachineManager::AddMachine, Common::Error(0x4001A, refused));
  const std::string address = " --service=hms --machine_address=127.0.0.1:" + MachinePort;
  const struct {
    std::string Options;
    Common::ErrorCode Code;
    std::string_view Text;
    /// Of the server's, after the logon.
    std::vector<Fake::MethodKey> Sent;
  } cases[] = {
      {" --service=hms --credentials=admin,machine-pw", 0x1512010,
       "Parameter 'machine_address' is not defined."},
      {" --service=hms --machine_address= --credentials=admin,machine-pw", 0x1510042,
       "Value of parameter 'machine_address' is empty."},
      {address + " --credentials=admin,wrong", 0xB90101},
      // Each character counts: no other host gets the logon.
      {" --service=hms --machine_address=127.0.0.ı:" + MachinePort +
           " --credentials=admin,machine-pw",
       0xB90101},
      {address + " --credentials=admin,machine-pw",
       0x4001A,
       refused,
       {SecurityManager::GetCertificate, MachineManager::GetMachineID,
        SecurityManager::AddTrustedCertificate, CentralizedMachineManager::AddMachine}},
  };
  for (const auto& [options, code, text, sent] : cases) {
    // Counts calls only. Logons are recorded apart, in GetHellos(), so a logon at the server does
    // not show up in Sent.
    const std::size_t before = Service.GetMessages().size();
    EXPECT_THAT(Halvcmd("add machine" + options), FailedWith(code, text)) << options;
    const std::vector<Fake::MethodKey> atServer = MethodsOf(Service);
    // The whole sequence is compared, so an extra call after the failed step, such as a second
    // attempt, would fail the test as well.
    EXPECT_EQ(std::vector(atServer.begin() + before, atServer.end()), sent) << options;
  }
  // Only the last reached the machine, which keeps the trust.
  EXPECT_EQ(Machine.GetCalls(SecurityManager::AddTrustedService).size(), 1u);
}

// Fails the third of the server's four calls. What comes after it, on the machine as on the
// server, must then not happen.
TEST_F(AddMachine, AddsNothingWhenTheTrustCannotBeEstablished) {
  Service.Fail(SecurityManager::AddTrustedCertificate, Common::Error(0x40005, u"Access denied."));

  EXPECT_THAT(Halvcmd(Line("add machine", Machine)), FailedWith(0x40005, "Access denied."));
  EXPECT_THAT(Service.GetCalls(CentralizedMachineManager::AddMachine), IsEmpty());
  // The machine is asked to trust the server only once the server trusts the machine, so a refusal
  // by the server leaves the machine as it was.
  EXPECT_THAT(Machine.GetCalls(SecurityManager::AddTrustedService), IsEmpty());
}

TEST_F(AddMachine, HandsOverOnlyTheCertificateThatTheHandshakeShowed) {
  // The machine reports the certificate of another service, as one that relays the connection
  // to a machine of its own could.
  Machine.Handle(SecurityManager::GetServerCertificate, [this](Ipc::Bytes& certificate) {
    // Node has a certificate of its own, so what Machine reports no longer matches what its TLS
    // connection presents.
    certificate = Node.GetAuthority().GetCertificate();
  });
  const std::size_t before = Service.GetMessages().size();

  EXPECT_THAT(Halvcmd(Line("add machine", Machine)),
              FailedWith(0xAD0010,
                         "reports a certificate other than the one that its connection "
                         "showed. Someone may be posing as it"));
  const std::vector<Fake::MethodKey> atServer = MethodsOf(Service);
  // Both calls only read from the server. The mismatch has to end the command before
  // AddTrustedCertificate, or the server would come to trust a certificate that the client never
  // saw in use.
  EXPECT_THAT(std::vector(atServer.begin() + before, atServer.end()),
              ElementsAre(Fake::MethodKey(SecurityManager::GetCertificate),
                          Fake::MethodKey(MachineManager::GetMachineID)));
  EXPECT_THAT(Machine.GetCalls(SecurityManager::AddTrustedService), IsEmpty());
}

// With localhost as the address, the target is also the machine to add, so Service plays both
// parts here.
TEST_F(AddMachine, TakesTheCertificateOfTheLocalMachineFromTheServiceThatTheLogonReached) {
  // Whatever listens at the port of this machine's services over TLS is not asked.
  Fake::FakeService impostor;
  // The impostor can answer a client, so that a connection to it would leave a hello to find.
  Fake::ServeTickets(impostor);
  const Launch withImpostor{
      .Environment = {{"HALVANE_PORT", std::to_string(impostor.ListenOnTls())}}};
  // The fixture gives these answers to Machine and Node only. Service needs them here because it
  // is asked as the machine too.
  Service.Succeed(SecurityManager::AddTrustedService);
  Service.Handle(MachineManager::GetMachineInfo,
                 [](MachineInfo& info) { info = {.Name = u"server01"}; });
  // The fixture's answer would name machine01 with MachineId, while this service says that it is
  // server01 with ServerId. The client would refuse that as another machine.
  Service.Handle(CentralizedMachineManager::AddMachine,
                 [](const MachineCredentials& credentials, MachineManagement::Machine& added) {
                   added = {.ID = ServerId,
                            .Info = {.Name = u"server01", .Role = credentials.Role},
                            .MachineAddress = credentials.MachineAddress};
                 });

  EXPECT_THAT(Halvcmd("add machine --service=hms --machine_address=localhost "
                      "--credentials=admin,machine-pw",
                      withImpostor),
              Succeeded());
  EXPECT_THAT(impostor.GetHellos(), IsEmpty());
  EXPECT_THAT(Service.GetCalls(SecurityManager::AddTrustedCertificate),
              ElementsAre(std::tuple(u"127.0.0.1", 35u, Service.GetAuthority().GetCertificate())));
  impostor.Stop();
}

TEST_F(AddMachine, SaysThatTheServerKeepsTrustingTheMachineWhenTheMachineRefusesTheServer) {
  Machine.Fail(SecurityManager::AddTrustedService, Common::Error(0x40005, u"Access denied."));

  const auto run = Halvcmd(Line("add machine", Machine));
  // One run is matched twice, because the client reports two errors: what state the trust is left
  // in, and below it the machine's own reason.
  EXPECT_THAT(run,
              FailedWith(0xAD0011, "The management server trusts the certificate of '127.0.0.1:" +
                                       MachinePort + "' from now on, and keeps doing so"));
  EXPECT_THAT(run, FailedWith(0x40005, "Access denied."));
  // The server's trust was established before the machine refused, which is why the message has to
  // tell of it.
  EXPECT_EQ(Service.GetCalls(SecurityManager::AddTrustedCertificate).size(), 1u);
  EXPECT_THAT(Service.GetCalls(CentralizedMachineManager::AddMachine), IsEmpty());
}

// Here both sides have already accepted each other when the last step fails, so the message names
// the trust in both directions.
TEST_F(AddMachine, SaysThatTheTrustStaysWhenTheServerThenRefusesTheMachine) {
  const std::string trust = "The management server and '127.0.0.1:" + MachinePort +
                            "' trust each other from now on, and keep doing so; ";
  const struct {
    // Called in the loop and not up front: both replace the answer to the same method, so the
    // later one would otherwise decide both cases.
    std::function<void()> Refuse;
    std::string Text;
  } cases[] = {
      {[&] { Service.Fail(CentralizedMachineManager::AddMachine, Common::Error(0x4001A)); },
       trust + "the server has not added '127.0.0.1:" + MachinePort + "'."},
      {[&] { Service.Misbehave(CentralizedMachineManager::AddMachine, Fake::Fault::Drop); },
       trust + "whether the server has added '127.0.0.1:" + MachinePort +
           "' is not known: the answer was lost."},
  };
  for (const auto& [refuse, text] : cases) {
    refuse();
    EXPECT_THAT(Halvcmd(Line("add machine", Machine)), FailedWith(0x151204C, text));
  }
  // One call for each case: the second run establishes the trust again although the first one left
  // it in place.
  EXPECT_THAT(Service.GetCalls(SecurityManager::AddTrustedCertificate), testing::SizeIs(2));
  EXPECT_THAT(Machine.GetCalls(SecurityManager::AddTrustedService), testing::SizeIs(2));
}

TEST_F(AddMachine, HoldsTheMachineAddedToTheOneAskedAndToWhatItSaysOfItself) {
  const std::string machine = "127.0.0.1:" + MachinePort;
  const std::string node = "127.0.0.1:" + NodePort;
  const std::u16string machineAddress = Common::Widen(machine);
  const std::u16string nodeAddress = Common::Widen(node);
  // The id and name in this part are those that the machine gave of itself. What the server
  // answered follows in the texts of the cases.
  const std::string asMachine = "Asked to add '" + machine +
                                "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F35, named 'machine01') as "
                                "a managed machine, the management server answers that it has "
                                "added ";
  const std::string asNode = "Asked to add '" + node +
                             "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F34, named 'node01') as a "
                             "storage node, the management server answers that it has added ";
  const struct {
    std::string_view Command;
    Fake::FakeService& Added;
    // Fields left out keep their defaults. An answer without a role reads as a managed machine, so
    // it is refused for a storage node even where id, name and address match.
    MachineManagement::Machine Answer;
    /// Empty where the answer is the machine asked.
    std::string Text;
  } cases[] = {
      {"add machine",
       Machine,
       {.ID = MachineId,
        .Info = {.Name = u"machine01", .Role = MachineRole::ROLE_MMS},
        .MachineAddress = Common::Widen("127.0.0.1:" + MachinePort)},
       ""},
      // The address is told in any case; nothing else is.
      {"attach storagenode",
       Node,
       {.ID = NodeId,
        .Info = {.Name = u"node01", .Role = MachineRole::ROLE_SS},
        .MachineAddress = u"127.0.0.1:" + Common::Widen(NodePort)},
       ""},
      // An answer that names no machine says nothing of it.
      {"add machine", Machine, {}, ""},
      {"add machine",
       Machine,
       {.ID = ServerId,
        .Info = {.Name = u"machine01", .Role = MachineRole::ROLE_MMS},
        .MachineAddress = machineAddress},
       asMachine + "'" + machine +
           "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32, named 'machine01') as a managed machine: "
           "that is not the machine asked."},
      {"add machine",
       Machine,
       {.ID = MachineId,
        .Info = {.Name = u"node01", .Role = MachineRole::ROLE_MMS},
        .MachineAddress = machineAddress},
       asMachine + "'" + machine +
           "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F35, named 'node01') as a managed machine"},
      {"add machine",
       Machine,
       {.ID = MachineId,
        .Info = {.Name = u"Machine01", .Role = MachineRole::ROLE_MMS},
        .MachineAddress = machineAddress},
       "named 'Machine01') as a managed machine"},
      // Another machine's id and name, at the address asked.
      {"attach storagenode",
       Node,
       {.ID = MachineId,
        .Info = {.Name = u"machine01", .Role = MachineRole::ROLE_SS},
        .MachineAddress = nodeAddress},
       asNode + "'" + node +
           "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F35, named 'machine01') as a storage node"},
      {"add machine",
       Machine,
       {.ID = MachineId, .Info = {.Name = u"machine01"}, .MachineAddress = u"10.0.0.9"},
       asMachine +
           "'10.0.0.9' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F35, named 'machine01') as a "
           "managed machine: that is not the machine asked. The server and '" +
           machine + "' trust each other from now on"},
      {"attach storagenode",
       Node,
       {.ID = NodeId, .Info = {.Name = u"node01"}, .MachineAddress = nodeAddress},
       asNode + "'" + node +
           "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F34, named 'node01') as a managed machine"},
      // A role that the client does not know is named as the server gave it.
      {"add machine",
       Machine,
       {.ID = MachineId,
        .Info = {.Name = u"machine01",
                 .Role = FromElements<MachineRole>("<MachineRole>ROLE_LATER</MachineRole>")},
        .MachineAddress = machineAddress},
       "named 'machine01') as role ROLE_LATER: that is not the machine asked."},
      // Another address is another machine, in the role asked too.
      {"attach storagenode",
       Node,
       {.Info = {.Role = MachineRole::ROLE_SS}, .MachineAddress = nodeAddress + u"0"},
       asNode + "'" + node + "0' as a storage node"},
      {"attach storagenode",
       Node,
       {.ID = NodeId, .Info = {.Role = MachineRole::ROLE_SS}, .MachineAddress = nodeAddress},
       asNode + "'" + node + "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F34) as a storage node"},
  };
  // Address, id, name and role must all match, and exactly: 'Machine01' is not 'machine01', and a
  // missing name is a mismatch too. With a port of 5000, the case that appends "0" answers 50000,
  // and its text has no id or name to show. Only the wholly empty answer is let through.
  for (const auto& [command, added, answer, text] : cases) {
    // The handler refers to this turn's answer, and the next turn replaces it before the client
    // runs again.
    Service.Handle(CentralizedMachineManager::AddMachine,
                   [&](const auto&, MachineManagement::Machine& given) { given = answer; });
    // Several cases share a service, so its count grows from turn to turn and only the difference
    // says something about this run.
    const std::size_t trusted = added.GetCalls(SecurityManager::AddTrustedService).size();
    const auto run = Halvcmd(Line(command, added));
    if (text.empty())
      EXPECT_THAT(run, Succeeded()) << command << " " << Common::Utf16ToUtf8(answer.Info.Name);
    else
      EXPECT_THAT(run, FailedWith(0x1512071, text)) << command;
    // The answer does not undo the trust, and the error says so.
    EXPECT_THAT(added.GetCalls(SecurityManager::AddTrustedService), testing::SizeIs(trusted + 1));
  }
}

TEST_F(AddMachine, ChangesNothingWhereTheMachineOrTheObscurerKeyFails) {
  // The logon goes obscured to the server, after both sides have come to trust each other: the
  // key is read before that.
  const Launch noKey{.Environment = {{"HALVANE_OBSCURER_KEY", std::nullopt},
                                     {"HALVANE_CONFIG_DIR", Folder.Path()}}};
  // A key that is there but unusable ends the command with the same code as a missing one.
  const Launch badKey{.Environment = {{"HALVANE_OBSCURER_KEY", "0123"}}};
  const struct {
    std::string_view Command;
    Fake::FakeService& Added;
    Launch How;
    Common::ErrorCode Code;
    std::string_view Text;
  } cases[] = {
      {"add machine", Machine, noKey, 0x9C0020, "HALVANE_OBSCURER_KEY"},
      {"attach storagenode", Node, noKey, 0x9C0020, "HALVANE_OBSCURER_KEY"},
      {"attach storagenode", Node, badKey, 0x9C0020, "HALVANE_OBSCURER_KEY"},
      {"add machine", Machine, {}, 0x40011, "Who?"},
  };
  // Set for all the cases, yet the first one, also on Machine, expects the key's error. This shows
  // that the key is checked before the machine is asked about itself.
  Machine.Fail(MachineManager::GetMachineInfo, Common::Error(0x40011, u"Who?"));
  for (const auto& [command, added, how, code, text] : cases) {
    const std::size_t atServer = Service.GetMessages().size();
    EXPECT_THAT(Halvcmd(Line(command, added), how), FailedWith(code, text)) << command;
    // No call at all reached the server, not even one that only reads.
    EXPECT_EQ(Service.GetMessages().size(), atServer) << command;
    EXPECT_THAT(added.GetCalls(SecurityManager::AddTrustedService), IsEmpty()) << command;
  }
  // Node appears only in the cases with a bad or missing key, so this shows that the key is
  // checked even before the logon to the machine.
  EXPECT_THAT(Node.GetHellos(), IsEmpty());
}

TEST_F(AddMachine, HoldsTheMachineToItsCertificateUnlessToldToRenewIt) {
  // This run makes the client remember the machine's certificate. Without it the change below
  // would have nothing to differ from, hence the assertion.
  ASSERT_THAT(Halvcmd(Line("add machine", Machine)), Succeeded());
  Machine.ChangeCertificate();
  const std::size_t before = Service.GetMessages().size();

  EXPECT_EQ(Halvcmd(Line("add machine", Machine)).Status, 1);
  // The changed certificate ends the command before the server is called.
  EXPECT_EQ(Service.GetMessages().size(), before);
  EXPECT_THAT(Halvcmd(Line("add machine", Machine) + " --renew_hash_cache"), Succeeded());
  // The first and the third run added the machine; the refused one in between did not.
  EXPECT_EQ(Service.GetCalls(CentralizedMachineManager::AddMachine).size(), 2u);
}

// The option --credentials is given twice and its place decides whose logon it is: after --host it
// is the server's, after --machine_address the machine's.
TEST_F(AddMachine, TakesTheLogonAfterTheHostAsTheServersAndShowsNeitherPassword) {
  // Tracing at this level makes the client tell as much as possible, so that a password has more
  // places to slip out.
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  const auto run = Halvcmd(
      "add machine --host=localhost --credentials=root,server-pw "
      "--service=hms --machine_address=127.0.0.1:" +
          MachinePort + " --credentials=admin,machine-pw --log=log --log_format=structured",
      traced);

  EXPECT_EQ(run.Status, 0) << run.Err;
  ASSERT_FALSE(Service.GetHellos().empty());
  EXPECT_EQ(Service.GetHellos().back().UserName, u"root");
  EXPECT_EQ(Service.GetHellos().back().Password, u"server-pw");
  EXPECT_EQ(Machine.GetHellos().at(0).UserName, u"admin");
  const std::string told = run.Out + run.Err + Folder.Read("log");
  // Shows that the options were written out at all, with the value masked. Otherwise the check
  // below could pass merely because nothing was logged.
  EXPECT_THAT(told, HasSubstr("--credentials=*"));
  // Both passwords, server-pw and machine-pw, end in this text, so one search covers the two.
  EXPECT_THAT(told, Not(HasSubstr("-pw")));
}

}  // namespace
}  // namespace Testing
