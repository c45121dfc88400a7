/*
 * Checks how EstablishTrust introduces a machine and a server to each other, or only the server to
 * the machine. Three services play the parts: the server and a remote machine over TLS, and a
 * local machine over a socket. In a mutual run the server has to accept the machine's certificate
 * before the machine is told to trust the server, so a failure there must leave the machine
 * without a call.
 */
#include "enterprise/managers/security/establish_trust.h"

#include <gmock/gmock.h>

#include "interfaces/machine.h"
#include "interfaces/security_manager.h"
#include "platform/ipc/wire/errors.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/security/security_manager.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace SecurityManagement {
namespace {

using Common::Error;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using Testing::ReachableService;
using Testing::Transport;

class EstablishingTrust : public testing::Test {
protected:
  EstablishingTrust() {
    Fake::ServeTickets(Server);
    Server.Succeed(SecurityManager::AddTrustedCertificate);
    Server.Handle(MachineManagement::MachineManager::GetMachineID,
                  [this](Common::Guid& id) { id = ServerId; });
    for (ReachableService* machine : {&Remote, &Local}) {
      Fake::ServeTickets(*machine);
      machine->Succeed(SecurityManager::AddTrustedService);
    }
    Local.RequireLogon(u"", u"");
  }

  // Both numbers come back in the recorded calls: 33 next to the server's ID, and 35 with the
  // machine's host and certificate.
  Error Add(ReachableService& machine, bool mutual = true) {
    return EstablishTrust(*machine.Connect(35), *Server.Connect(33), mutual);
  }

  // ElementsAre with one matcher also demands that the machine was told exactly once.
  void ExpectTrustsTheServer(ReachableService& machine) {
    EXPECT_THAT(
        machine.GetCalls(SecurityManager::AddTrustedService),
        ElementsAre(FieldsAre(ServiceInfo{ServerId, 33}, Server.GetAuthority().GetCertificate())));
  }

  const Common::Guid ServerId = Common::CreateGuid();
  Testing::TemporaryFolder Home;
  // Members are built in the order of their declaration and destroyed in reverse, so HOME points
  // at the temporary folder for the whole life of the services below.
  Testing::ScopedVariable HomeVariable{"HOME", Home.Path()};
  ReachableService Server{Transport::Tls};
  ReachableService Remote{Transport::Tls};
  ReachableService Local{Transport::Socket};
  // Has to come after Local, which must exist before it can open the TLS port that this variable
  // announces.
  Testing::ScopedVariable LocalPort{"HALVANE_PORT", std::to_string(Local.ListenOnTls())};
};

TEST_F(EstablishingTrust, OneWayTellsOnlyTheMachine) {
  EXPECT_FALSE(Add(Remote, false));

  ExpectTrustsTheServer(Remote);
  EXPECT_THAT(Server.GetCalls(SecurityManager::GetCertificate),
              ElementsAre(FieldsAre(35, IsEmpty())));
  // The totals would show any request beyond those needed: the server gives its ID and certificate
  // in two messages, and the machine hears a single one.
  EXPECT_EQ(Server.GetMessages().size(), 2u);
  EXPECT_EQ(Remote.GetMessages().size(), 1u);
}

TEST_F(EstablishingTrust, ARemoteMachineIsAskedForItsCertificate) {
  EXPECT_FALSE(Add(Remote));

  EXPECT_THAT(Server.GetCalls(SecurityManager::AddTrustedCertificate),
              ElementsAre(FieldsAre(Common::Widen(Remote.GetHost()), 35,
                                    Remote.GetAuthority().GetCertificate())));
  ExpectTrustsTheServer(Remote);
}

TEST_F(EstablishingTrust, TheLocalCertificateComesFromAHandshakeWhoseLogonIsRefused) {
  EXPECT_FALSE(Add(Local));

  // A socket has no network host, so the local machine is registered under the loopback address.
  EXPECT_THAT(Server.GetCalls(SecurityManager::AddTrustedCertificate),
              ElementsAre(FieldsAre(u"127.0.0.1", 35, Local.GetAuthority().GetCertificate())));
  // The certificate was not asked for by a call; the TLS handshake had already shown it.
  EXPECT_THAT(Local.GetCalls(SecurityManager::GetServerCertificate), IsEmpty());
  ExpectTrustsTheServer(Local);
}

TEST_F(EstablishingTrust, FailsWhenTheCertificateWasNotRegistered) {
  // The server's own error code must reach the caller, for the remote and the local machine alike.
  Server.Fail(SecurityManager::AddTrustedCertificate, 0x1007);
  EXPECT_EQ(Add(Remote).GetCode(), 0x1007u);
  EXPECT_EQ(Add(Local).GetCode(), 0x1007u);

  Server.Succeed(SecurityManager::AddTrustedCertificate);
  // The server accepts certificates again, so what fails now is the new certificate, at a port
  // where the run above met another one.
  Local.ChangeCertificate();
  EXPECT_TRUE(Add(Local).Find(Ipc::Code::CertificateChanged));

  // Checked at the end, this covers all of the failed runs.
  EXPECT_THAT(Remote.GetCalls(SecurityManager::AddTrustedService), IsEmpty());
  EXPECT_THAT(Local.GetCalls(SecurityManager::AddTrustedService), IsEmpty());
}

}  // namespace
}  // namespace SecurityManagement
