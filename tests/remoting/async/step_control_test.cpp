#include "remoting/async/step_control.h"

#include <thread>

#include "base/common/event.h"
#include "remoting/async/synchronizer.h"
#include "remoting/async_service/threaded_service.h"
#include "tests/support/async/manual_job.h"

namespace Async {
namespace {

StepHandler Returning(Error result) {
  return {.Step = [result](const Error&) { return result; }};
}

struct StepControlTest : testing::Test {
  /// Runs two steps, the first of which calls `linger` after it has made the second one due.
  /// Returns the thread that ran the second.
  std::thread::id RunWhileLingering(const std::function<void()>& linger) {
    std::thread::id thread;
    const auto second = [&](const Error&) {
      thread = std::this_thread::get_id();
      SecondStepRan.Completed({});
      SecondStepEvent.Set();
      return Error();
    };
    const auto first = [&](const Error&) {
      Steps->Start(Immediate(), {second});
      linger();
      return Error();
    };
    WaitingHandler end;
    Steps->Init(end, nullptr);
    Steps->Start(Immediate(), {first});
    EXPECT_FALSE(end.Wait());
    return thread;
  }

  WaitingHandler SecondStepRan;
  Common::Event SecondStepEvent;
  Recorder Handler;
  const std::shared_ptr<StepControl> Steps = std::make_shared<StepControl>();
};

TEST_F(StepControlTest, EndsWithTheResultOfItsLastActionOrStep) {
  const auto passOn = [](const Error& input) { return Error(OtherFailure).SetNested(input); };
  const auto finish = [this](const Error&) {
    Steps->FinishWithSuccess();
    return Error();
  };
  const struct {
    Error ActionResult;
    StepHandler Next;
    StepHandler FailureStep;
    Codes Expected;
  } cases[] = {
      {{}, {}, {passOn}, {}},
      {{}, {finish}, {}, {}},
      {{}, Returning(Error(Code::Finished)), {}, {}},
      {{}, Returning(Error(Failure)), {passOn}, {Failure}},
      {Error(Failure), Returning({}), {}, {Failure}},
      {Error(Failure), Returning({}), {passOn}, {OtherFailure, Failure}},
      {Error(Failure), {passOn, true}, Returning({}), {OtherFailure, Failure}},
      {{}, {[](const Error&) -> Error { throw Error(Failure); }}, {}, {Code::Exception, Failure}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    Handler.Results.clear();
    Steps->Init(Handler, nullptr, test.FailureStep);
    Steps->Start(Immediate(test.ActionResult), test.Next);
    EXPECT_THAT(Handler.Results, ElementsAre(test.Expected));
  }
  EXPECT_EQ(Handler.Last.GetText(), u"ASYNC: Exception has occurred during operation 'Step'.");
}

TEST_F(StepControlTest, WithoutAServiceAWaitingStepRunsTheNextOneItself) {
  EXPECT_EQ(RunWhileLingering([&] { SecondStepRan.Wait(); }), std::this_thread::get_id());
}

TEST_F(StepControlTest, AWaitingStepHandsTheNextOneToTheService) {
  const ThreadedService service;
  EXPECT_NE(RunWhileLingering([&] { SecondStepRan.Wait(); }), std::this_thread::get_id());
}

TEST_F(StepControlTest, TheMetronomeRescuesTheChainFromABusyStep) {
  const ThreadedService service;
  EXPECT_NE(RunWhileLingering([&] { SecondStepEvent.Wait(); }), std::this_thread::get_id());
}

}  // namespace
}  // namespace Async
