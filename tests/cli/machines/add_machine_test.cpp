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

constexpr Common::Guid ServerId = Common::MakeGuid("5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32");

/// The methods of the calls that a service got, in their order.
std::vector<Fake::MethodKey> MethodsOf(Fake::FakeService& service) {
  std::vector<Fake::MethodKey> methods;
  for (const Ipc::CallMessage& call : service.GetMessages())
    methods.emplace_back(call.ComponentId, call.MethodId);
  return methods;
}

/// The target, CliTest's service, is the management server; the machine and the storage node
/// listen on ports of their own, and take one logon.
class AddMachine : public CliTest {
protected:
  AddMachine() {
    Fake::ServeTickets(Service);
    Service.Handle(MachineManager::GetMachineID, [](Common::Guid& id) { id = ServerId; });
    Service.Succeed(SecurityManager::AddTrustedCertificate);
    Service.Succeed(CentralizedMachineManager::AddMachine);
    for (const auto& [machine, serviceId] : {std::pair{&Machine, 35u}, std::pair{&Node, 34u}}) {
      Fake::ServeTickets(*machine);
      machine->Succeed(SecurityManager::AddTrustedService);
      machine->RequireLogon(u"admin", u"machine-pw");
      machine->ServeOnly(serviceId);
    }
  }

  /// "--machine_address=127.0.0.1:<port> --credentials=admin,machine-pw", after the command.
  std::string Line(std::string_view command, const Fake::FakeService& machine) const {
    const std::string& port = &machine == &Machine ? MachinePort : NodePort;
    return std::string(command) + " --service=hms --machine_address=127.0.0.1:" + port +
           " --credentials=admin,machine-pw";
  }

  Fake::FakeService Machine;
  Fake::FakeService Node;
  const std::string MachinePort = std::to_string(Machine.ListenOnTls());
  const std::string NodePort = std::to_string(Node.ListenOnTls());
};

TEST_F(AddMachine, TrustsTheMachineOfTheAddressTypedAndThenAddsIt) {
  const struct {
    std::string_view Command;
    Fake::FakeService& Added;
    std::uint32_t ServiceId;
    std::string_view Role;
  } cases[] = {
      {"add machine", Machine, 35, "ROLE_MMS"},
      {"attach storagenode", Node, 34, "ROLE_SS"},
  };
  for (const auto& [command, added, serviceId, role] : cases) {
    const std::string line = Line(command, added);
    const std::size_t before = Service.GetMessages().size();
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, Succeeded()) << line;
    EXPECT_EQ(run.Out, "");

    // The logon went to that machine's service, and to no other.
    ASSERT_EQ(added.GetHellos().size(), 1u) << line;
    EXPECT_EQ(added.GetHellos()[0].ServiceId, serviceId);
    EXPECT_EQ(added.GetHellos()[0].UserName, u"admin");
    EXPECT_EQ(added.GetHellos()[0].Password, u"machine-pw");
    EXPECT_THAT(MethodsOf(added),
                ElementsAre(Fake::MethodKey(SecurityManager::GetServerCertificate),
                            Fake::MethodKey(SecurityManager::AddTrustedService)));

    // Trust comes first: the server takes the machine's certificate before it adds the machine.
    const std::vector<Fake::MethodKey> atServer = MethodsOf(Service);
    EXPECT_THAT(std::vector(atServer.begin() + before, atServer.end()),
                ElementsAre(Fake::MethodKey(SecurityManager::GetCertificate),
                            Fake::MethodKey(MachineManager::GetMachineID),
                            Fake::MethodKey(SecurityManager::AddTrustedCertificate),
                            Fake::MethodKey(CentralizedMachineManager::AddMachine)));
    EXPECT_EQ(std::get<1>(Service.GetCalls(SecurityManager::AddTrustedCertificate).back()),
              serviceId);

    const std::string address = "127.0.0.1:" + (&added == &Machine ? MachinePort : NodePort);
    const auto [credentials, machine] =
        Service.GetCalls(CentralizedMachineManager::AddMachine).back();
    EXPECT_EQ(credentials, (MachineCredentials{
                               Common::Widen(address), u"admin", u"machine-pw",
                               &added == &Machine ? MachineRole::ROLE_MMS : MachineRole::ROLE_SS}));
    EXPECT_TRUE(machine.ID.IsNull());
    // The logon goes obscured.
    const std::string obscured =
        "<traits><trait  name=\"Obscured\" type=\"NilValue\"></trait></traits>";
    const std::string packet =
        Service.GetMessages(CentralizedMachineManager::AddMachine).back().Packet;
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

TEST_F(AddMachine, StopsAtTheFirstStepThatFails) {
  const std::string_view refused = "The machine is registered already.";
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
    const std::size_t before = Service.GetMessages().size();
    EXPECT_THAT(Halvcmd("add machine" + options), FailedWith(code, text)) << options;
    const std::vector<Fake::MethodKey> atServer = MethodsOf(Service);
    EXPECT_EQ(std::vector(atServer.begin() + before, atServer.end()), sent) << options;
  }
  // Only the last reached the machine, which keeps the trust.
  EXPECT_EQ(Machine.GetCalls(SecurityManager::AddTrustedService).size(), 1u);
}

TEST_F(AddMachine, AddsNothingWhenTheTrustCannotBeEstablished) {
  Service.Fail(SecurityManager::AddTrustedCertificate, Common::Error(0x40005, u"Access denied."));

  EXPECT_THAT(Halvcmd(Line("add machine", Machine)), FailedWith(0x40005, "Access denied."));
  EXPECT_THAT(Service.GetCalls(CentralizedMachineManager::AddMachine), IsEmpty());
  EXPECT_THAT(Machine.GetCalls(SecurityManager::AddTrustedService), IsEmpty());
}

TEST_F(AddMachine, HandsOverOnlyTheCertificateThatTheHandshakeShowed) {
  // The machine reports the certificate of another service, as one that relays the connection
  // to a machine of its own could.
  Machine.Handle(SecurityManager::GetServerCertificate, [this](Ipc::Bytes& certificate) {
    certificate = Node.GetAuthority().GetCertificate();
  });
  const std::size_t before = Service.GetMessages().size();

  EXPECT_THAT(Halvcmd(Line("add machine", Machine)),
              FailedWith(0xAD0010,
                         "reports a certificate other than the one that its connection "
                         "showed. Someone may be posing as it"));
  const std::vector<Fake::MethodKey> atServer = MethodsOf(Service);
  EXPECT_THAT(std::vector(atServer.begin() + before, atServer.end()),
              ElementsAre(Fake::MethodKey(SecurityManager::GetCertificate),
                          Fake::MethodKey(MachineManager::GetMachineID)));
  EXPECT_THAT(Machine.GetCalls(SecurityManager::AddTrustedService), IsEmpty());
}

TEST_F(AddMachine, TakesTheCertificateOfTheLocalMachineFromTheServiceThatTheLogonReached) {
  // Whatever listens at the port of this machine's services over TLS is not asked.
  Fake::FakeService impostor;
  Fake::ServeTickets(impostor);
  const Launch withImpostor{
      .Environment = {{"HALVANE_PORT", std::to_string(impostor.ListenOnTls())}}};
  Service.Succeed(SecurityManager::AddTrustedService);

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
  EXPECT_THAT(run,
              FailedWith(0xAD0011, "The management server trusts the certificate of '127.0.0.1:" +
                                       MachinePort + "' from now on, and keeps doing so"));
  EXPECT_THAT(run, FailedWith(0x40005, "Access denied."));
  EXPECT_EQ(Service.GetCalls(SecurityManager::AddTrustedCertificate).size(), 1u);
  EXPECT_THAT(Service.GetCalls(CentralizedMachineManager::AddMachine), IsEmpty());
}

TEST_F(AddMachine, SaysThatTheTrustStaysWhenTheServerThenRefusesTheMachine) {
  const std::string trust = "The management server and '127.0.0.1:" + MachinePort +
                            "' trust each other from now on, and keep doing so; ";
  const struct {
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
  EXPECT_THAT(Service.GetCalls(SecurityManager::AddTrustedCertificate), testing::SizeIs(2));
  EXPECT_THAT(Machine.GetCalls(SecurityManager::AddTrustedService), testing::SizeIs(2));
}

TEST_F(AddMachine, FailsWhenTheServerAnswersThatItAddedAnotherMachine) {
  const std::string machine = "127.0.0.1:" + MachinePort;
  const std::string node = "127.0.0.1:" + NodePort;
  const struct {
    std::string_view Command;
    Fake::FakeService& Added;
    MachineManagement::Machine Answer;
    std::string Text;
  } cases[] = {
      {"add machine",
       Machine,
       {.ID = ServerId, .MachineAddress = u"10.0.0.9"},
       "Asked to add '" + machine +
           "' as a managed machine, the management server answers that it has added '10.0.0.9' "
           "(5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32) as a managed machine: it contradicts itself."},
      {"attach storagenode",
       Node,
       {.ID = ServerId, .MachineAddress = Common::Widen(node)},
       "Asked to add '" + node +
           "' as a storage node, the management server answers that it has added '" + node +
           "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32) as a managed machine"},
      // A role that the client does not know is named as the server gave it.
      {"add machine",
       Machine,
       {.ID = ServerId,
        .Info = {.Role = FromElements<MachineRole>("<MachineRole>ROLE_LATER</MachineRole>")},
        .MachineAddress = Common::Widen(machine)},
       "Asked to add '" + machine +
           "' as a managed machine, the management server answers that "
           "it has added '" +
           machine +
           "' (5C9B1E2A-0D41-4F3B-8E6A-2B7C9D0E1F32) as role "
           "ROLE_LATER: it contradicts itself."},
      // Another address is another machine, in the role asked too.
      {"attach storagenode",
       Node,
       {.Info = {.Role = MachineRole::ROLE_SS}, .MachineAddress = Common::Widen(node) + u"0"},
       "Asked to add '" + node +
           "' as a storage node, the management server answers that it has added '" + node +
           "0' as a storage node: it contradicts itself."},
  };
  for (const auto& [command, added, answer, text] : cases) {
    Service.Handle(CentralizedMachineManager::AddMachine,
                   [&](const auto&, MachineManagement::Machine& given) { given = answer; });
    const std::size_t trusted = added.GetCalls(SecurityManager::AddTrustedService).size();
    EXPECT_THAT(Halvcmd(Line(command, added)), FailedWith(0x1512071, text)) << command;
    // The answer does not undo the trust, and the error says so.
    EXPECT_THAT(added.GetCalls(SecurityManager::AddTrustedService), testing::SizeIs(trusted + 1));
  }
}

TEST_F(AddMachine, HoldsTheMachineToItsCertificateUnlessToldToRenewIt) {
  ASSERT_THAT(Halvcmd(Line("add machine", Machine)), Succeeded());
  Machine.ChangeCertificate();
  const std::size_t before = Service.GetMessages().size();

  EXPECT_EQ(Halvcmd(Line("add machine", Machine)).Status, 1);
  EXPECT_EQ(Service.GetMessages().size(), before);
  EXPECT_THAT(Halvcmd(Line("add machine", Machine) + " --renew_hash_cache"), Succeeded());
  EXPECT_EQ(Service.GetCalls(CentralizedMachineManager::AddMachine).size(), 2u);
}

TEST_F(AddMachine, TakesTheLogonAfterTheHostAsTheServersAndShowsNeitherPassword) {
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
  EXPECT_THAT(told, HasSubstr("--credentials=*"));
  EXPECT_THAT(told, Not(HasSubstr("-pw")));
}

}  // namespace
}  // namespace Testing
