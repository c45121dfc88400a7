// The part of a first handshake that is done before a connection asks for it.

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "remoting/connection/open_connection.h"
#include "requests/wire/tls_stream.h"
#include "tests/support/fake_service/server/packet_service.h"
#include "tests/support/patience.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Ipc {
namespace {

using testing::Each;
using testing::Field;
using testing::SizeIs;

// Members are built in the order they stand, and this order matters: HOME points into the
// temporary folder before the service is made, and Options calls Service.ListenOnTls() while it is
// initialized, so Service has to stand above it.
class HeadStart : public testing::Test {
protected:
  Testing::TemporaryFolder Home;
  Testing::ScopedVariable HomeVariable{"HOME", Home.Path()};
  Fake::PacketService Service;
  const ConnectOptions Options{.Host = "127.0.0.1:" + std::to_string(Service.ListenOnTls()),
                               .ServiceId = 35};
};

TEST_F(HeadStart, GoesToOneOfTheConnectionsThatComeAtOnceAndTheOthersMakeTheirOwn) {
  { const TlsHeadStart unused; }
  // Three connections race for this one start, and a fourth follows once they have all ended. Four
  // hellos, 3 + 1, show that neither this start nor the unused one above is counted as a
  // connection of its own.
  const TlsHeadStart start;
  std::vector<std::thread> connecting;
  for (int count = 0; count < 3; ++count)
    connecting.emplace_back([&] { EXPECT_TRUE(OpenConnection(Options)); });
  for (std::thread& thread : connecting)
    thread.join();
  EXPECT_TRUE(OpenConnection(Options));
  EXPECT_THAT(Service.GetHellos(), SizeIs(4));
}

TEST_F(HeadStart, IsNotTakenByAConnectionThatShowsATicket) {
  const Fake::Authority issuer;
  Service.TrustTicketsOf(issuer);
  ConnectOptions byTicket = Options;
  // The issuer's own certificate, which it has signed.
  byTicket.Ticket = {std::shared_ptr<void>(), &issuer.GetIdentity()};

  // The start is ready before the first connection, which shows a ticket and so has to leave it
  // alone. The logon that follows and the second ticket must still each send the proof of their
  // own options, in that order.
  const TlsHeadStart start;
  EXPECT_TRUE(OpenConnection(byTicket)) << "it shows its certificate";
  EXPECT_TRUE(OpenConnection(Options));
  EXPECT_TRUE(OpenConnection(byTicket));
  const auto hellos = Service.GetHellos();
  ASSERT_THAT(hellos, SizeIs(3));
  EXPECT_EQ(hellos[0].Identity, Hello::Proof::Ticket);
  EXPECT_EQ(hellos[1].Identity, Hello::Proof::Logon);
  EXPECT_EQ(hellos[2].Identity, Hello::Proof::Ticket);
}

TEST_F(HeadStart, RunsWhatFollowsOnItsOwnThreadWhileTheStreamGoesOn) {
  struct Shared {
    std::promise<void> Connected;
    std::promise<std::pair<std::thread::id, bool>> Ran;
  };
  const auto shared = std::make_shared<Shared>();
  std::future<std::pair<std::thread::id, bool>> ran = shared->Ran.get_future();
  {
    // The callback owns a share of the promises, so they last as long as either side needs them.
    // Connected is set only after OpenConnection has returned; a stream that waited for the
    // callback would leave inTime false.
    const TlsHeadStart start([shared, connected = shared->Connected.get_future().share()] {
      // A stream that waited for this would connect only once the wait has timed out.
      const bool inTime = connected.wait_for(Testing::Patience) == std::future_status::ready;
      shared->Ran.set_value({std::this_thread::get_id(), inTime});
    });
    EXPECT_TRUE(OpenConnection(Options));
    shared->Connected.set_value();
  }
  const auto [thread, inTime] = ran.get();
  EXPECT_TRUE(inTime);
  EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_THAT(Service.GetHellos(), SizeIs(1));
}

}  // namespace
}  // namespace Ipc
