#include <csignal>
#include <thread>

#include <gmock/gmock.h>

#include "base/common/event.h"
#include "base/workers/interruption.h"
#include "remoting/connection/open_connection.h"
#include "requests/wire/errors.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/server/packet_service.h"
#include "tests/support/patience.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Ipc {
namespace {

using namespace std::literals;
using Fake::Fault;
using testing::ElementsAre;

constexpr Fake::MethodKey Echo{1, 1};
constexpr Fake::MethodKey Slow{1, 2};

enum class Transport { Socket, Tls };

class Connections : public testing::TestWithParam<Transport> {
protected:
  Connections() {
    if (GetParam() == Transport::Socket)
      Service.ListenOnSocket(Home / "socket");
    else
      Options.Host = "127.0.0.1:" + std::to_string(Service.ListenOnTls());
    for (const Fake::MethodKey method : {Echo, Slow})
      Service.HandlePackets(method, [](Fake::Call& call) { return call.Message.Packet; });
  }

  static std::shared_ptr<PendingCall> Begin(Connection& connection, Fake::MethodKey method,
                                            std::string packet = "packet",
                                            Deadline deadline = Never) {
    auto call = std::make_shared<PendingCall>();
    const CallMessage message{method.ComponentId, method.MethodId, 1, {}, std::move(packet)};
    connection.Begin(call, FrameType::Call, EncodeCall(message), deadline);
    return call;
  }

  static std::string ReplyOf(const std::shared_ptr<PendingCall>& call) {
    const CallResult result = call->Wait();
    result.Failure.ThrowIfFailed();
    return std::string(AsText(result.Reply));
  }

  Testing::TemporaryFolder Home;
  Testing::ScopedVariable HomeVariable{"HOME", Home.Path()};
  Testing::ScopedVariable SocketVariable{"HALVANE_SOCKET", Home / "socket"};
  ConnectOptions Options{.Host = "localhost", .ServiceId = 35};
  Common::Event Noticed;
  Fake::PacketService Service;
};

INSTANTIATE_TEST_SUITE_P(, Connections, testing::Values(Transport::Socket, Transport::Tls),
                         [](const auto& info) { return info.index == 0 ? "Socket" : "Tls"; });

TEST_P(Connections, LogOnOrTellWhyNot) {
  Service.RequireLogon(u"admin", u"пароль");
  Options.UserName = u"admin";
  Options.Password = u"wrong";
  const Error refusal = Testing::ErrorOf([&] { OpenConnection(Options); });
  EXPECT_EQ(refusal.GetCode(), Code::ConnectFailed);
  EXPECT_EQ(refusal.GetNested().GetText(), u"The user name or the password is wrong.");

  Options.Password = u"пароль";
  const auto connection = OpenConnection(Options);
  EXPECT_EQ(ReplyOf(Begin(*connection, Echo)), "packet");
}

TEST_P(Connections, GiveEachCallerItsOwnAnswerWhileAnotherCallWaits) {
  const auto connection = OpenConnection(Options);
  Service.Hold(Slow);
  const auto held = Begin(*connection, Slow, "held");

  std::vector<std::jthread> callers;
  callers.reserve(4);
  for (int caller = 0; caller < 4; ++caller) {
    callers.emplace_back([&, caller] {
      for (int i = 0; i < 25; ++i) {
        const std::string packet(1 + i * 3000, static_cast<char>('a' + caller));
        EXPECT_TRUE(ReplyOf(Begin(*connection, Echo, packet)) == packet);
      }
    });
  }
  callers.clear();

  EXPECT_ERROR(Fake::Code::NoHandler, ReplyOf(Begin(*connection, {9, 9})));
  EXPECT_FALSE(held->HasEnded());
  Service.Release(Slow);
  EXPECT_EQ(ReplyOf(held), "held");
}

TEST_P(Connections, SendAReplyMadeOnceWholeToEveryCallAtTheSameTime) {
  // Several times what the service gives its link at once, and not a multiple of it.
  std::string packet(300'001, '\0');
  for (std::size_t i = 0; i < packet.size(); ++i)
    packet[i] = static_cast<char>(i % 251);
  Service.HandlePackets(Slow, [prepared = Fake::Reply(packet)](Fake::Call&) { return prepared; });
  Service.Hold(Slow);
  const auto first = OpenConnection(Options);
  const auto second = OpenConnection(Options);

  std::vector<std::shared_ptr<PendingCall>> calls;
  for (int i = 0; i < 3; ++i) {
    calls.push_back(Begin(*first, Slow));
    calls.push_back(Begin(*second, Slow));
  }
  Service.AwaitCalls(Slow, calls.size());
  Service.Release(Slow);

  for (const auto& call : calls)
    EXPECT_TRUE(ReplyOf(call) == packet);
}

TEST_P(Connections, JoinALargeReplyButRefuseToSendALargeCall) {
  const std::string large = std::string(MaxPayloadSize, 'x') + "end";
  // NOLINTNEXTLINE(performance-no-automatic-move): a copy for each reply, which moving would empty.
  Service.HandlePackets(Slow, [&](Fake::Call&) { return large; });
  const auto connection = OpenConnection(Options);

  EXPECT_ERROR(Code::FrameTooLarge, ReplyOf(Begin(*connection, Echo, large)));
  EXPECT_TRUE(ReplyOf(Begin(*connection, Slow, std::string(2 << 20, 'y'))) == large);
}

TEST_P(Connections, StreamALargeReplyWithoutPilingItUpAndStillAnswerOtherCalls) {
  const std::string large = std::string(MaxPayloadSize + 3, 'x') + "end";
  // NOLINTNEXTLINE(performance-no-automatic-move): a copy for each reply, which moving would empty.
  Service.HandlePackets(Slow, [&](Fake::Call&) { return large; });
  const auto connection = OpenConnection(Options);
  auto streamed = std::make_shared<PendingCall>();
  streamed->StreamReply();
  const CallMessage message{Slow.ComponentId, Slow.MethodId, 1, {}, "packet"};
  connection->Begin(streamed, FrameType::Call, EncodeCall(message));

  // Unread, the reply stops coming; a call made meanwhile still gets its answer.
  const auto deadline = std::chrono::steady_clock::now() + Testing::Patience;
  while (!streamed->IsBehind() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(streamed->IsBehind());
  EXPECT_EQ(ReplyOf(Begin(*connection, Echo)), "packet");

  std::string joined;
  while (const std::optional<Bytes> piece = streamed->WaitForPiece())
    joined += AsText(*piece);
  EXPECT_FALSE(streamed->TakeEnd().Failure);
  EXPECT_TRUE(joined == large);
}

TEST_P(Connections, ReportProgressBeforeTheEnd) {
  Service.HandlePackets(Slow, [&](Fake::Call& call) {
    call.ReportProgress(40);
    Noticed.Wait();
    call.ReportProgress(250);
    return "";
  });
  const auto connection = OpenConnection(Options);

  std::vector<std::uint32_t> seen;
  Begin(*connection, Slow)->Wait([&](std::uint32_t percent) {
    seen.push_back(percent);
    Noticed.Set();
  });

  EXPECT_THAT(seen, ElementsAre(40, 100));
}

TEST_P(Connections, TellTheServiceOfCallsGivenUpAndIgnoreTheirLateAnswers) {
  const auto connection = OpenConnection(Options);
  Service.HandlePackets(Slow, [&](Fake::Call& call) {
    call.WaitUntilCanceled();
    call.ReportProgress(1);
    Noticed.Set();
    return "late";
  });

  const auto canceled = Begin(*connection, Slow);
  connection->Cancel(*canceled);
  EXPECT_ERROR(Code::Canceled, ReplyOf(canceled));
  Noticed.Wait();

  Noticed.Reset();
  EXPECT_ERROR(Code::TimedOut, ReplyOf(Begin(*connection, Slow, "", Clock::now() + 10ms)));
  Noticed.Wait();

  EXPECT_EQ(ReplyOf(Begin(*connection, Echo)), "packet");
}

// An interrupt gives up the calls in flight, and every call until it is taken; while the work that
// deals with it has its grace, calls have their time to be answered.
TEST_P(Connections, GiveUpEveryCallAtAnInterruptUntilItIsTaken) {
  namespace Interruption = Workers::Interruption;
  const auto connection = OpenConnection(Options);
  Service.HandlePackets(Slow, [&](Fake::Call& call) {
    call.WaitUntilCanceled();
    Noticed.Set();
    return "late";
  });
  const auto inFlight = Begin(*connection, Slow);
  Service.AwaitCalls(Slow);
  Interruption::Raise(SIGINT);
  EXPECT_ERROR(Code::Interrupted, ReplyOf(inFlight));
  Noticed.Wait();
  EXPECT_ERROR(Code::Interrupted, ReplyOf(Begin(*connection, Echo)));
  EXPECT_EQ(Interruption::Take(), SIGINT);
  EXPECT_EQ(ReplyOf(Begin(*connection, Echo, "taken")), "taken");
  EXPECT_EQ(Service.GetMessages(Echo).size(), 1u);

  const Interruption::Grace grace;
  Service.Hold(Echo);
  const auto held = Begin(*connection, Echo, "held");
  Service.AwaitCalls(Echo, 2);
  Interruption::Raise(SIGTERM);
  const auto later = Begin(*connection, Echo, "later");
  Service.AwaitCalls(Echo, 3);
  Service.Release(Echo);
  EXPECT_EQ(ReplyOf(held), "held");
  EXPECT_EQ(ReplyOf(later), "later");
  EXPECT_EQ(Interruption::Take(), SIGTERM);
}

// Once a call has gone unanswered at its time after an interrupt, with nothing from the service
// since it began, a call with a time of its own is still sent, but not waited for: the service's
// next word, to any call, ends that.
TEST_P(Connections, SendButAwaitNoTimedCallOfAServiceSilentSinceAnInterrupt) {
  namespace Interruption = Workers::Interruption;
  // The service never answers it while the test runs.
  Service.HandlePackets(Slow, [&](Fake::Call&) {
    Noticed.Wait();
    return "late";
  });
  const auto connection = OpenConnection(Options);
  const auto briefly = [] { return Clock::now() + 50ms; };
  const auto patiently = [] { return Clock::now() + Testing::Patience; };
  // Without an interrupt, a call given up at its time is no sign of silence.
  EXPECT_ERROR(Code::TimedOut, ReplyOf(Begin(*connection, Slow, "slow", briefly())));
  EXPECT_EQ(ReplyOf(Begin(*connection, Echo, "answered", patiently())), "answered");

  Interruption::Raise(SIGINT);
  EXPECT_EQ(Interruption::Take(), SIGINT);
  EXPECT_ERROR(Code::TimedOut, ReplyOf(Begin(*connection, Slow, "slow", briefly())));
  EXPECT_ERROR(Code::TimedOut, ReplyOf(Begin(*connection, Echo, "unawaited", patiently())));
  // One without a time of its own is waited for as ever.
  EXPECT_EQ(ReplyOf(Begin(*connection, Echo, "untimed")), "untimed");
  EXPECT_EQ(ReplyOf(Begin(*connection, Echo, "awaited", patiently())), "awaited");
  std::vector<std::string> sent;
  for (const CallMessage& message : Service.GetMessages(Echo))
    sent.push_back(message.Packet);
  EXPECT_THAT(sent, ElementsAre("answered", "unawaited", "untimed", "awaited"));
  Noticed.Set();
}

// A service that goes silent after an interrupt: the call that the interrupt's grace let run on
// ends at the grace's end, and then the cleanup that the command sends on its way out, each call
// with the few seconds that closing a view has, goes out without being waited on.
TEST_P(Connections, SendTheCleanupOfAServiceSilentSinceAnInterruptWithoutWaitingOnIt) {
  namespace Interruption = Workers::Interruption;
  constexpr auto CleanupTime = 5s;
  const auto connection = OpenConnection(Options);
  EXPECT_EQ(ReplyOf(Begin(*connection, Echo, "heard")), "heard");
  // From here on the service takes calls in and answers none while the test runs.
  Service.HandlePackets(Slow, [&](Fake::Call&) {
    Noticed.Wait();
    return "late";
  });
  Service.Hold(Echo);
  {
    const Interruption::Grace grace;
    const auto inFlight = Begin(*connection, Slow);
    Service.AwaitCalls(Slow);
    Interruption::Raise(SIGINT);
    EXPECT_ERROR(Code::Interrupted, ReplyOf(inFlight));
  }
  ASSERT_EQ(Interruption::Take(), SIGINT);

  for (const std::string cleanup : {"close view", "unsubscribe"}) {
    const auto call = Begin(*connection, Echo, cleanup, Clock::now() + CleanupTime);
    EXPECT_TRUE(call->HasEnded()) << cleanup << " is waited on";
    EXPECT_ERROR(Code::TimedOut, ReplyOf(call));
  }
  Service.AwaitCalls(Echo, 3);
  Noticed.Set();
  Service.Release(Echo);
}

TEST_P(Connections, FailEveryCallOnceBrokenAndSendNoneTwice) {
  const std::pair<Fault, Common::ErrorCode> cases[] = {
      {Fault::Drop, Code::ClosedByPeer},
      {Fault::Cut, Code::FrameCut},
      {Fault::Oversize, Code::FrameTooLarge},
      {Fault::Garbage, Code::ProtocolViolation},
  };
  Service.Hold(Slow);
  for (const auto& [fault, code] : cases) {
    Service.Misbehave(Echo, fault);
    const auto connection = OpenConnection(Options);
    const auto bystander = Begin(*connection, Slow);

    const Error failure = Begin(*connection, Echo)->Wait().Failure;

    EXPECT_EQ(failure.GetCode(), Code::ConnectionLost);
    EXPECT_EQ(failure.GetNested().GetCode(), code) << failure;
    EXPECT_ERROR(Code::ConnectionLost, ReplyOf(bystander));
    EXPECT_ERROR(Code::ConnectionLost, ReplyOf(Begin(*connection, Echo)));
  }
  EXPECT_EQ(Service.GetMessages(Echo).size(), std::size(cases));
}

TEST_P(Connections, GiveUpOnAFrozenServiceThoughCallsKeepGoingOut) {
  Options.KeepAlive = {.Silence = 10ms, .Answer = 50ms};
  Service.Misbehave(Slow, Fault::Freeze);
  Service.Hold(Echo);
  const auto connection = OpenConnection(Options);

  const auto call = Begin(*connection, Slow);
  while (!call->HasEnded()) {
    Begin(*connection, Echo);
    std::this_thread::sleep_for(5ms);
  }

  EXPECT_TRUE(call->Wait().Failure.Find(Code::PeerSilent));
}

TEST_P(Connections, WaitForALiveServiceLongerThanForAFrozenOne) {
  Options.KeepAlive = {.Silence = 10ms, .Answer = 1s};
  Service.Hold(Slow);
  const auto connection = OpenConnection(Options);

  const auto call = Begin(*connection, Slow);
  std::this_thread::sleep_for(1200ms);
  Service.Release(Slow);

  EXPECT_EQ(ReplyOf(call), "packet");
}

TEST_P(Connections, AreNotMadeWithAServiceThatIsBrokenOrGone) {
  const auto reason = [&] {
    return Testing::ErrorOf([&] { OpenConnection(Options); }).GetNested();
  };

  Service.MisbehaveAtFrame(0, Fault::Garble);
  EXPECT_EQ(reason().GetCode(), Code::ProtocolViolation);

  Service.MisbehaveAtFrame(1, Fault::Freeze);
  Options.TimeLimit = 100ms;
  EXPECT_EQ(reason().GetCode(), Code::TimedOut);

  Service.Stop();
  EXPECT_TRUE(reason().Find(Common::PosixErrorCode));
}

}  // namespace
}  // namespace Ipc
