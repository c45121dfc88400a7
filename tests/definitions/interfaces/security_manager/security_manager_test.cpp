#include "interfaces/security_manager.h"

#include <gtest/gtest.h>

#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace SecurityManagement {
namespace {

using namespace SecurityManager;
using Testing::Packet;
using Bytes = std::vector<std::uint8_t>;

TEST(SecurityManager, SendsTheBlankTicketAndReadsTheIssuedOne) {
  Ticket ticket;
  const auto request = MakeAcquireTicketRequest(35, {1, 2, 3}, ticket);
  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_SecurityManager_AcquireTicket><serviceID>35</serviceID>"
                   "<publicKey>AQID</publicKey><newTicket><TargetService>0</TargetService>"
                   "<ExpirationDate>0</ExpirationDate><Body></Body></newTicket>"
                   "</request_SecurityManager_AcquireTicket>"));

  const auto outcome = request->ReadReplyPacket(
      Packet("<reply_SecurityManager_AcquireTicket><result>AQ==</result><newTicket>"
             "<TargetService>35</TargetService><ExpirationDate>5000000000</ExpirationDate>"
             "<Body>BAUG</Body></newTicket></reply_SecurityManager_AcquireTicket>"));

  ASSERT_EQ(outcome.GetCode(), 0u) << outcome;
  EXPECT_EQ(ticket.TargetService, 35u);
  EXPECT_EQ(ticket.ExpirationDate, 5'000'000'000);
  EXPECT_EQ(ticket.Body, (Bytes{4, 5, 6}));
}

TEST(SecurityManager, SendsTheCallersServicesAndReplacesThem) {
  std::vector<ServiceInfo> services{{.TargetService = 34}};
  const auto request = MakeGetTrustedServicesRequest(services);
  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_SecurityManager_GetTrustedServices><services><vector>"
                   "<item version=\"3\">"
                   "<TargetMachine>00000000-0000-0000-0000-000000000000</TargetMachine>"
                   "<TargetService>34</TargetService>" +
                   Testing::IsTrait("SecurityManagement::ServiceInfo") +
                   "</item></vector></services></request_SecurityManager_GetTrustedServices>"));

  const auto outcome = request->ReadReplyPacket(
      Packet("<reply_SecurityManager_GetTrustedServices><result>AQ==</result>"
             "<services><vector></vector></services></reply_SecurityManager_GetTrustedServices>"));

  ASSERT_EQ(outcome.GetCode(), 0u) << outcome;
  EXPECT_TRUE(services.empty());
}

TEST(SecurityManager, TellsAnArgumentNamedResultFromTheOutcome) {
  bool trusted = false;
  const auto request = MakeIsCertificateHashTrustedRequest(35, {1, 2, 3}, trusted);

  const auto outcome = request->ReadReplyPacket(
      Packet("<reply_SecurityManager_IsCertificateHashTrusted><result>AQ==</result>"
             "<result>1</result></reply_SecurityManager_IsCertificateHashTrusted>"));

  ASSERT_EQ(outcome.GetCode(), 0u) << outcome;
  EXPECT_TRUE(trusted);
}

TEST(X509Certificate, TravelsWithOnlyItsKeyEnciphered) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcDEF");
  const X509Certificate certificate{.Body = {1, 2, 3}, .Key = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
  const std::string elements =
      "<Body>AQID</Body><Key>Qq2moDjPrLjtug==<traits>"
      "<trait  name=\"Obscured\" type=\"NilValue\"></trait></traits></Key>";

  EXPECT_EQ(Testing::Elements(certificate), elements);
  EXPECT_EQ(Testing::FromElements<X509Certificate>(elements).Key, certificate.Key);
}

}  // namespace
}  // namespace SecurityManagement
