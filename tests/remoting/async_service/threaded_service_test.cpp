#include "remoting/async_service/threaded_service.h"

#include <stdexcept>

#include "remoting/async/synchronizer.h"
#include "tests/support/async/manual_job.h"

namespace Async {
namespace {

using namespace std::chrono_literals;

TEST(ThreadedService, WhatWorkThrowsBecomesItsResult) {
  ThreadedService service;
  const auto execute = [&](const Work& work) {
    return Synchronizer().Run(
        [&](ActionHandler& handler) { return service.Execute(work, handler); });
  };

  EXPECT_EQ(CodesOf(execute([] { return Error(Failure); })), Codes{Failure});
  EXPECT_EQ(CodesOf(execute([]() -> Error { throw Error(Failure); })), (Codes{0xF90006, Failure}));
  EXPECT_EQ(CodesOf(execute([]() -> Error { throw 1; })), Codes{0xF90008});
  const Error standard = execute([]() -> Error { throw std::runtime_error("größe"); });
  EXPECT_EQ(standard.GetCode(), 0xF90007u);
  EXPECT_EQ(standard.GetText(),
            u"ASYNC: STD exception 'größe' has occurred during operation 'Execute'.");
}

TEST(ThreadedService, AMetronomeBeatsOrIsCanceledOnce) {
  Recorder canceled;
  Recorder abandoned;
  {
    ThreadedService service;
    const Metronome slow = service.CreateMetronome(1h);
    const JobPtr job = slow(canceled);
    slow(abandoned);
    EXPECT_FALSE(Synchronizer().Run(service.CreateMetronome(1ms)));
    EXPECT_FALSE(Synchronizer().Run(service.CreateMetronome(1ms)));

    job->Cancel();
    job->Cancel();
    EXPECT_THAT(canceled.Results, ElementsAre(Codes{Code::Canceled}));
    EXPECT_THAT(abandoned.Results, IsEmpty());
  }
  EXPECT_THAT(abandoned.Results, ElementsAre(Codes{Code::Canceled}));
  EXPECT_EQ(GetAsyncService(), nullptr);
}

}  // namespace
}  // namespace Async
