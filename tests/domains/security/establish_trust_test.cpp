/*
 * Checks EstablishTrust, which makes a machine trust a server and, when the trust is mutual, also
 * has the server trust the machine's certificate. The services are fakes that record their calls,
 * with Remote reached over TLS and Local over a socket. Add connects and runs the function, and
 * the recorded calls then show who was told what. The order counts: the certificate is checked
 * before anything is stored, then the server is told, then the machine, so a late failure leaves
 * trust in one direction.
 */
#include "domains/security/establish_trust.h"

#include <gmock/gmock.h>

#include "domains/security/error_codes.h"
#include "interfaces/machine.h"
#include "interfaces/security_manager.h"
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
    Fake::ServeTickets(Impostor);
  }

  // The handshake with the machine fills `shown`, against which EstablishTrust can hold the
  // certificate that the machine reports over the connection.
  Error Add(ReachableService& machine, bool mutual = true) {
    const auto shown = std::make_shared<HandshakeCertificate>();
    return EstablishTrust(*machine.Connect(35, shown), *shown, *Server.Connect(33), mutual);
  }

  // Expects exactly one call, so it fits a machine that was added once. The ID is the one that
  // Server answers to GetMachineID.
  void ExpectTrustsTheServer(ReachableService& machine) {
    EXPECT_THAT(
        machine.GetCalls(SecurityManager::AddTrustedService),
        ElementsAre(FieldsAre(ServiceInfo{ServerId, 33}, Server.GetAuthority().GetCertificate())));
  }

  const Common::Guid ServerId = Common::CreateGuid();
  Testing::TemporaryFolder Home;
  Testing::ScopedVariable HomeVariable{"HOME", Home.Path()};
  ReachableService Server{Transport::Tls};
  ReachableService Remote{Transport::Tls};
  ReachableService Local{Transport::Socket};
  /// Listens where the services of this machine take TLS, with a certificate of its own.
  ReachableService Impostor{Transport::Tls};
  // Impostor must be declared above, since its host text is read here. A TLS connection to this
  // port reaches Impostor and not Local, and would show in its hellos.
  Testing::ScopedVariable LocalPort{"HALVANE_PORT", Impostor.GetHost().substr(10)};
};

TEST_F(EstablishingTrust, OneWayTellsOnlyTheMachine) {
  EXPECT_FALSE(Add(Remote, false));

  ExpectTrustsTheServer(Remote);
  EXPECT_THAT(Server.GetCalls(SecurityManager::GetCertificate),
              ElementsAre(FieldsAre(35, IsEmpty())));
  // The two messages are GetCertificate and GetMachineID, and the one to Remote is
  // AddTrustedService. One-way trust never asks the machine for its own certificate.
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

TEST_F(EstablishingTrust, ARemoteCertificateCountsOnlyWhenTheHandshakeShowedIt) {
  // Remote shows its own certificate in the handshake but reports that of Impostor here, and the
  // mismatch must be refused.
  Remote.Handle(SecurityManager::GetServerCertificate, [this](Ipc::Bytes& certificate) {
    certificate = Impostor.GetAuthority().GetCertificate();
  });
  EXPECT_EQ(Add(Remote).GetCode(), Code::CertificateNotShown);

  // A handshake that nobody saw is no better.
  Fake::ServeTickets(Remote);
  const HandshakeCertificate unseen;
  EXPECT_EQ(EstablishTrust(*Remote.Connect(35), unseen, *Server.Connect(33), true).GetCode(),
            Code::CertificateNotShown);

  // Both refusals come before either side has stored anything.
  EXPECT_THAT(Server.GetCalls(SecurityManager::AddTrustedCertificate), IsEmpty());
  EXPECT_THAT(Remote.GetCalls(SecurityManager::AddTrustedService), IsEmpty());
}

TEST_F(EstablishingTrust, TheLocalCertificateIsTheOneOfTheServiceBehindTheSocket) {
  EXPECT_FALSE(Add(Local));

  EXPECT_THAT(Server.GetCalls(SecurityManager::AddTrustedCertificate),
              ElementsAre(FieldsAre(u"127.0.0.1", 35, Local.GetAuthority().GetCertificate())));
  // No hello reached Impostor, so the certificate came over the socket and not from the TLS port.
  EXPECT_THAT(Impostor.GetHellos(), IsEmpty());
  ExpectTrustsTheServer(Local);
}

TEST_F(EstablishingTrust, SaysWhatStaysDoneWhenALaterStepFails) {
  Server.Fail(SecurityManager::AddTrustedCertificate, 0x1007);
  EXPECT_EQ(Add(Remote).GetCode(), 0x1007u);
  EXPECT_EQ(Add(Local).GetCode(), 0x1007u);
  // The server is told first, and its failure comes back under its own code because neither
  // machine has been told anything yet.
  EXPECT_THAT(Remote.GetCalls(SecurityManager::AddTrustedService), IsEmpty());
  EXPECT_THAT(Local.GetCalls(SecurityManager::AddTrustedService), IsEmpty());

  Server.Succeed(SecurityManager::AddTrustedCertificate);
  Remote.Fail(SecurityManager::AddTrustedService, 0x1009);
  const Error failure = Add(Remote);
  // The server has accepted the certificate by now, so the code tells of trust in one direction,
  // and the cause, 0x1009, moves to the nested error.
  EXPECT_EQ(failure.GetCode(), Code::TrustOneWay);
  EXPECT_EQ(failure.GetNested().GetCode(), 0x1009u);
}

}  // namespace
}  // namespace SecurityManagement
