#include <future>

#include <gmock/gmock.h>

#include "base/common/event.h"
#include "data/strings/obscurer_settings.h"
#include "interfaces/probe.h"
#include "interfaces/security_manager.h"
#include "requests/wire/errors.h"
#include "tests/support/errors.h"
#include "tests/support/reachable_service/reachable_service.h"
#include "tests/support/scoped_variable.h"

namespace Binding {
namespace {

using namespace SecurityManagement::SecurityManager;
using Common::Error;
using Ipc::Bytes;
using testing::ElementsAre;

struct Handler final : JobManagement::JobHandler {
  void OnProgress(std::uint32_t percent) override { Progress.push_back(percent); }
  void OnFinished(const Error& outcome) override {
    if (Then)
      Then();
    Outcome = outcome;
    ++Ends;
    Done.Set();
  }
  Common::ErrorCode Wait() {
    Done.Wait();
    EXPECT_EQ(Ends, 1);
    return Outcome.GetCode();
  }

  std::function<void()> Then;
  std::vector<std::uint32_t> Progress;
  Error Outcome;
  int Ends = 0;
  Common::Event Done;
};

class Jobs : public testing::TestWithParam<Testing::Transport> {
protected:
  Jobs() {
    Service.Handle(GetCertificate, [](Fake::Call& call, std::uint32_t id, Bytes& certificate) {
      call.ReportProgress(50);
      certificate = {static_cast<std::uint8_t>(id), 0xFF};
    });
    Service.Succeed(GetServerCertificate);
    Service.Hold(GetServerCertificate);
  }

  RequestPtr Quick() { return MakeGetCertificateRequest(7, Result); }
  RequestPtr Held() { return MakeGetServerCertificateRequest(Result); }
  Error Run(RequestPtr request) { return Detail::RunRequestScript(*Access, std::move(request)); }

  Testing::ReachableService Service{GetParam()};
  std::shared_ptr<AccessPoint> Access = Service.Connect();
  Bytes Result;
};

INSTANTIATE_TEST_SUITE_P(, Jobs, testing::ValuesIn(Testing::BothTransports),
                         testing::PrintToStringParamName());

TEST_P(Jobs, CarryTheRequestAndBringBackItsResults) {
  RequestPtr request = Quick();
  request->SetProperty("Locale", u"ru-Я");

  EXPECT_FALSE(Run(std::move(request)));

  EXPECT_THAT(Result, ElementsAre(7, 0xFF));
  const Ipc::CallMessage expected{
      205,
      1,
      3,
      {{"Locale", u"ru-Я"}},
      "\xEF\xBB\xBF<XML_SERIALIZER><request_SecurityManager_GetCertificate>"
      "<serviceID>7</serviceID><certificate></certificate>"
      "</request_SecurityManager_GetCertificate></XML_SERIALIZER>"};
  EXPECT_THAT(Service.GetMessages(), ElementsAre(expected));
}

TEST_P(Jobs, NeverTakeAFailureOrNonsenseForSuccess) {
  Service.Fail(GetCertificate, Error(0x1001, u"outer").SetNested(Error(0x1002, u"inner")));
  const Error failure = Run(Quick());
  EXPECT_EQ(failure.GetCode(), 0x1001u);
  EXPECT_EQ(failure.GetNested().GetText(), u"inner");

  const std::string reply = "<XML_SERIALIZER><reply_SecurityManager_GetCertificate>";
  const std::string end = "</reply_SecurityManager_GetCertificate></XML_SERIALIZER>";
  const auto outcomeOf = [&](const std::string& packet) {
    Service.HandlePackets(GetCertificate, [packet](Fake::Call&) { return packet; });
    return Run(Quick());
  };
  EXPECT_FALSE(outcomeOf(reply + "<result>AQ==</result>" + end));
  for (const std::string& packet :
       {std::string(), reply + end, reply + "<result></result>" + end,
        reply + "<result>AgMEBQ==</result>" + end, reply + "<result>AQ==</result><certificate>AQ",
        Testing::MakeReplyPacket(AcquireTicket.Descriptor(), {})})
    EXPECT_TRUE(outcomeOf(packet)) << packet;

  EXPECT_TRUE(Result.empty());
  EXPECT_EQ(Run(nullptr).GetCode(), Ipc::Code::NoRequest);
}

TEST_P(Jobs, AreSentOnlyOnce) {
  const auto job = Access->CreateJob(Quick());
  EXPECT_FALSE(job->Run());

  Handler again;
  job->Start(again);
  EXPECT_EQ(again.Wait(), Ipc::Code::NoRequest);
  EXPECT_EQ(job->Run().GetCode(), Ipc::Code::NoRequest);
  EXPECT_EQ(Service.GetMessages().size(), 1u);
}

TEST_P(Jobs, GoOutAtOnceWhenSentAndAreReadByRunInAnyOrder) {
  const auto held = Access->CreateJob(Held());
  held->Send();
  Bytes quickResult;
  const auto quick = Access->CreateJob(MakeGetCertificateRequest(9, quickResult));
  quick->Send();
  quick->Send();
  Service.AwaitCalls(GetServerCertificate);
  Service.AwaitCalls(GetCertificate);

  // The later call is read while the earlier one is still held.
  std::vector<std::uint32_t> progress;
  EXPECT_FALSE(quick->Run([&](std::uint32_t percent) { progress.push_back(percent); }));
  EXPECT_THAT(quickResult, ElementsAre(9, 0xFF));
  EXPECT_THAT(progress, ElementsAre(50));
  Service.Release(GetServerCertificate);
  EXPECT_FALSE(held->Run());

  EXPECT_EQ(quick->Run().GetCode(), Ipc::Code::NoRequest);
  EXPECT_EQ(Service.GetMessages().size(), 2u);
}

TEST_P(Jobs, FailWithoutSendingARequestThatCannotBeWritten) {
  // Without the obscurer's key the secret cannot be enciphered.
  const Testing::ScopedVariable noKey("HALVANE_OBSCURER_KEY", std::nullopt);
  bool success = true;

  const Error refusal =
      Run(ProbeManagement::ProbeManager::MakeCheckHszCredentialsRequest(u"secret", success));

  EXPECT_EQ(refusal.GetCode(), Serialization::ObscurerSettingCode) << refusal;
  EXPECT_TRUE(success);
  EXPECT_TRUE(Service.GetMessages().empty());
}

TEST_P(Jobs, LetAHandlerCallWaitForAnotherJobAndDestroyEverything) {
  Handler first, second;
  auto firstJob = Access->CreateJob(Quick());
  auto secondJob = Access->CreateJob(Held());
  first.Then = [&] {
    EXPECT_FALSE(Run(MakeGetCertificateRequest(8, Result)));
    secondJob->Cancel();
    EXPECT_EQ(second.Wait(), Ipc::Code::Canceled);
    secondJob.reset();
    firstJob.reset();
    Access.reset();
  };

  secondJob->Start(second);
  firstJob->Start(first);

  EXPECT_EQ(first.Wait(), 0u);
  EXPECT_THAT(first.Progress, ElementsAre(50));
  EXPECT_THAT(Result, ElementsAre(8, 0xFF));
}

TEST_P(Jobs, EndOnCancelDestructionOrTimeLimitThoughTheServiceIsFrozen) {
  Service.MisbehaveAtFrame(Service.CountFrames(), Fake::Fault::Freeze);

  const auto early = Access->CreateJob(Held());
  early->Cancel();
  EXPECT_EQ(early->Run().GetCode(), Ipc::Code::Canceled);

  const auto running = Access->CreateJob(Quick());
  auto outcome = std::async(std::launch::async, [&] { return running->Run(); });
  Service.AwaitCalls(GetCertificate);
  running->Cancel();
  EXPECT_EQ(outcome.get().GetCode(), Ipc::Code::Canceled);
  EXPECT_TRUE(Service.GetMessages(GetServerCertificate).empty());

  Handler abandoned;
  Access->CreateJob(Quick())->Start(abandoned);
  EXPECT_EQ(abandoned.Wait(), Ipc::Code::Canceled);

  EXPECT_EQ(ExecuteWithTimeout(*Access, Quick(), 10).GetCode(), Ipc::Code::TimedOut);
  EXPECT_TRUE(Result.empty());
}

TEST_P(Jobs, EndExactlyOnceWhenACancelRacesTheReply) {
  for (int round = 0; round < 200; ++round) {
    Handler handler;
    const auto job = Access->CreateJob(Quick());
    Result.clear();
    job->Start(handler);
    std::this_thread::sleep_for(std::chrono::microseconds(round * 3));
    job->Cancel();

    const Common::ErrorCode code = handler.Wait();
    EXPECT_EQ(code, Result.empty() ? Ipc::Code::Canceled : 0);
  }
}

TEST_P(Jobs, OutliveTheirAccessPointAndFailWithTheService) {
  Handler handler;
  const auto job = Access->CreateJob(Held());
  Access.reset();
  job->Start(handler);
  Service.AwaitCalls(GetServerCertificate);

  Service.Stop();

  EXPECT_EQ(handler.Wait(), Ipc::Code::ConnectionLost);
}

}  // namespace
}  // namespace Binding
