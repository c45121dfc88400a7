#include "remoting/connect/connect.h"

#include <gmock/gmock.h>

#include "files/ssl/check_certificate_callback.h"
#include "interfaces/security_manager.h"
#include "requests/wire/errors.h"
#include "tests/support/errors.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace Binding {
namespace {

using Common::Error;
using testing::FieldsAre;
using Testing::ReachableService;
using Testing::Transport;

struct Refuser final : AccessPoint::StatusHandler, Network::CheckCertificateCallback {
  Network::CheckCertificateCallback* GetCertificateCheck() override { return this; }
  bool CheckCertificate(const Network::CertificateObject&,
                        const Network::ConnectionInfo&) override {
    return false;
  }
};

TEST(Connecting, GivesAccessPointsThatKnowTheirService) {
  ReachableService local(Transport::Socket), remote(Transport::Tls);
  local.ServeOnly(33);
  remote.ServeOnly(34);
  remote.RequireLogon(u"admin", u"secret");
  remote.SetVersions(271, {2, 1});

  Error failure(0x1234);
  const auto server = ConnectToService33({.Host = "LocalHost"}, {}, &failure);
  const auto node = ConnectToService34({remote.GetHost(), u"admin", u"secret"});

  ASSERT_TRUE(server && node);
  EXPECT_FALSE(failure);
  EXPECT_THAT(server->GetConnectionDescription(), FieldsAre(true, u"LocalHost"));
  EXPECT_THAT(node->GetConnectionDescription(), FieldsAre(false, Common::Widen(remote.GetHost())));
  EXPECT_EQ(node->GetServiceId(), 34u);
  EXPECT_NE(node->GetConnectionNumber(), server->GetConnectionNumber());
  EXPECT_THAT(node->GetInterfaceVersion(271), FieldsAre(2, 1));
  EXPECT_ERROR(Fake::Code::NoHandler, server->GetInterfaceVersion(271));
}

TEST(Connecting, ReportsAFailureWithoutThrowing) {
  ReachableService service(Transport::Tls);
  const auto reason = [&](ConnectionParameters parameters, const StatusHandlerPtr& handler = {}) {
    Error failure;
    parameters.Host = service.GetHost();
    return ConnectToService35(parameters, handler, &failure) ? 0 : failure.GetNested().GetCode();
  };

  EXPECT_EQ(reason({}, std::make_shared<Refuser>()), Ipc::Code::CertificateRejected);
  service.ChangeCertificate();
  EXPECT_EQ(reason({}), Ipc::Code::CertificateChanged);
  EXPECT_EQ(reason({.RenewHashCache = true}), 0u);
  service.MisbehaveAtFrame(service.CountFrames(), Fake::Fault::Freeze);
  EXPECT_EQ(reason({.Limit = 50}), Ipc::Code::TimedOut);
  EXPECT_EQ(ConnectToService35({.Host = ""}), nullptr);
}

TEST(Connecting, SecurelyGivesAnAccessPointThatRepeatsItsFailureAndKeepsItsCompanion) {
  auto companion = std::make_shared<Refuser>();
  const std::weak_ptr<Refuser> watcher = companion;
  Error failure;

  auto access = ConnectSecurely({.Host = "localhost"}, std::move(companion), &failure);

  EXPECT_TRUE(failure.Find(Ipc::Code::NoTicket));
  auto request = SecurityManagement::SecurityManager::MakeRemoveTrustedServiceRequest({});
  EXPECT_TRUE(Detail::RunRequestScript(*access, std::move(request)).Find(Ipc::Code::NoTicket));
  EXPECT_FALSE(watcher.expired());
  access.reset();
  EXPECT_TRUE(watcher.expired());
}

TEST(Connecting, AlongsideLogsOnAsTheFirstDidToTheSameServiceWhileTheFirstHolds) {
  for (const Transport transport : Testing::BothTransports) {
    SCOPED_TRACE(testing::PrintToString(transport));
    ReachableService service(transport);
    service.RequireLogon(u"admin", u"secret");
    service.SetVersions(271, {2, 1});
    const auto first = ConnectToService34({service.GetHost(), u"admin", u"secret"});
    ASSERT_TRUE(first);

    const auto second = first->ConnectAlongside();
    const auto hellos = service.GetHellos();
    ASSERT_EQ(hellos.size(), 2u);
    EXPECT_THAT(hellos[1], FieldsAre(34u, Ipc::Hello::Proof::Logon, u"admin", u"secret"));
    EXPECT_NE(second->GetConnectionNumber(), first->GetConnectionNumber());
    EXPECT_EQ(second->GetServiceId(), 34u);
    EXPECT_THAT(second->GetConnectionDescription(),
                FieldsAre(transport == Transport::Socket, Common::Widen(service.GetHost())));
    EXPECT_THAT(second->GetInterfaceVersion(271), FieldsAre(2, 1));

    if (transport == Transport::Tls) {
      service.ChangeCertificate();
      EXPECT_ERROR(Ipc::Code::ConnectFailed, first->ConnectAlongside());
      EXPECT_EQ(service.GetHellos().size(), 2u);
    }
    service.MisbehaveAtFrame(service.CountFrames(), Fake::Fault::Cut);
    EXPECT_ERROR(Ipc::Code::ConnectionLost, first->GetInterfaceVersion(271));
    EXPECT_ERROR(Ipc::Code::ConnectionLost, first->ConnectAlongside());
    EXPECT_EQ(service.GetHellos().size(), 2u);
  }
}

}  // namespace
}  // namespace Binding
