/*
 * Checks AcquireAccessToTargetService, which has a server issue a ticket for the target service
 * and keeps it in the connection parameters as the certificate for that service. Server issues the
 * ticket, and Machine is the target that ConnectSecurely then opens with the same parameters. The
 * success path runs from the ticket to a connection and a call on it. The other tests show that
 * the parameters hold no certificate after a failed step or an answer for another service.
 */
#include "domains/security/acquire_service_access.h"

#include <gmock/gmock.h>

#include "interfaces/security_manager.h"
#include "requests/binding/error_codes.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/security/security_manager.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace Binding {
namespace {

using namespace SecurityManagement;
using Common::Error;
using Testing::Transport;

// Server is reached over the transport of the test parameter, Machine over TLS whatever the
// parameter is. Machine has to be declared ahead of Parameters, because members are initialised in
// that order and Parameters takes its host.
class ServiceAccess : public testing::TestWithParam<Transport> {
protected:
  ServiceAccess() { Fake::ServeTickets(Server); }

  Error Acquire() { return AcquireAccessToTargetService(Server.Connect(33), Parameters); }

  Testing::ReachableService Server{GetParam()};
  Testing::ReachableService Machine{Transport::Tls};
  ConnectionParameters Parameters{.Host = Machine.GetHost(), .Password = u"not for the machine"};
};

INSTANTIATE_TEST_SUITE_P(, ServiceAccess, testing::ValuesIn(Testing::BothTransports),
                         testing::PrintToStringParamName());

TEST_P(ServiceAccess, ATicketOpensOnlyAMachineThatTrustsItsIssuer) {
  Machine.Succeed(SecurityManager::RemoveTrustedService);
  // A null entry for service 35 is already there, and it must be replaced by the acquired
  // certificate.
  Parameters.Certificates[35] = nullptr;
  ASSERT_FALSE(Acquire());
  EXPECT_EQ(std::get<0>(Server.GetCalls(SecurityManager::AcquireTicket).at(0)), 35u);
  EXPECT_EQ(Parameters.Certificates.at(35)->GetChainOfTrust().at(0).GetCertificate(),
            Server.GetAuthority().GetCertificate());

  Error failure;
  // Machine first trusts its own authority, so the ticket that Server issued fails. The same
  // parameters connect once Server's authority is trusted, which leaves the issuer to make the
  // difference.
  Machine.TrustTicketsOf(Machine.GetAuthority());
  ConnectSecurely(Parameters, {}, &failure);
  EXPECT_TRUE(failure.Find(Fake::Code::WrongTicket)) << failure;

  Machine.TrustTicketsOf(Server.GetAuthority());
  const SecurityManager_Proxy machine(ConnectSecurely(Parameters, {}, &failure));
  EXPECT_FALSE(failure) << failure;
  EXPECT_FALSE(machine.RemoveTrustedService({}));
  EXPECT_EQ(Machine.GetHellos().back().ServiceId, 35u);
  // The password in Parameters stays out of the hello when a certificate opens the connection.
  EXPECT_EQ(Machine.GetHellos().back().Password, u"");
}

TEST_P(ServiceAccess, AFailedStepLeavesNoTicket) {
  Server.Fail(SecurityManager::GetCertificate, 0x1002);
  EXPECT_EQ(Acquire().GetCode(), 0x1002u);

  Server.Fail(SecurityManager::AcquireTicket, 0x1001);
  EXPECT_EQ(Acquire().GetCode(), 0x1001u);

  Server.Succeed(SecurityManager::AcquireTicket);
  EXPECT_EQ(Acquire().GetCode(), 0x30411u) << "an empty ticket is no certificate";

  // One call over three attempts: the ticket is asked for first, and a ticket that fails or is
  // empty ends the attempt before GetCertificate.
  EXPECT_EQ(Server.GetCalls(SecurityManager::GetCertificate).size(), 1u);
  EXPECT_TRUE(Parameters.Certificates.empty());
}

TEST_P(ServiceAccess, ATicketForAnotherServiceIsRefused) {
  // It would be kept as the certificate for the service asked; one that does not say its service
  // is taken as the one asked.
  for (const std::uint32_t answered : {36u, 0u}) {
    SCOPED_TRACE(answered);
    Parameters.Certificates.clear();
    Server.Handle(SecurityManager::AcquireTicket,
                  [&](std::uint32_t, const Network::Bytes& publicKey, Ticket& ticket) {
                    ticket.TargetService = answered;
                    // The body is issued for the public key that was sent, so TargetService alone
                    // decides between the refusal at 36 and the success at 0.
                    ticket.Body = Server.GetAuthority().IssueTicket(publicKey);
                  });
    const Error failure = Acquire();
    if (answered == 0) {
      EXPECT_FALSE(failure) << failure;
      EXPECT_TRUE(Parameters.Certificates.contains(35));
      continue;
    }
    EXPECT_EQ(failure.GetCode(), Code::AnswerOfAnotherKey) << failure;
    EXPECT_EQ(failure.GetText(),
              u"The service has answered SecurityManager.AcquireTicket for '35' with an item of "
              u"'36', which was not asked for: it contradicts itself, and nothing of its answer is "
              u"taken.");
    EXPECT_TRUE(Parameters.Certificates.empty());
  }
}

}  // namespace
}  // namespace Binding
