/*
 * Runs a table of outcomes through two predicates: whether the service left a request unanswered,
 * and whether a lost connection was the reason. Each lost case is also an unanswered one, but not
 * the reverse.
 */
#include "requests/access/unanswered.h"

#include <gtest/gtest.h>

#include "requests/binding/error_codes.h"
#include "requests/wire/errors.h"

namespace Binding {
namespace {

TEST(Outcomes, AreUnansweredOnlyWhenTheServiceSaidNothing) {
  struct Case {
    const char* Name;
    Common::Error Outcome;
    bool Unanswered;
    bool Lost;
  };
  // A default error is success and counts as answered. In the last case the outer code decides,
  // not the nested one.
  const Case cases[] = {
      {"lost", Common::Error(Ipc::Code::ConnectionLost), true, true},
      {"unreadable", Common::Error(Code::UnreadableReply), true, false},
      {"interrupted", Common::Error(Ipc::Code::Interrupted), true, false},
      {"success", Common::Error(), false, false},
      {"refused", Common::Error(0x40011), false, false},
      // The service's own trouble with another service, which it did answer.
      {"refused after a loss",
       Common::Error(0x40011).SetNested(Common::Error(Ipc::Code::ConnectionLost)), false, false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(IsUnanswered(each.Outcome), each.Unanswered) << each.Name;
    EXPECT_EQ(IsConnectionLost(each.Outcome), each.Lost) << each.Name;
  }
}

}  // namespace
}  // namespace Binding
