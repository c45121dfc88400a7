#include "host/runner/outcome_of.h"

#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "host/error_codes.h"

namespace Host {
namespace {

TEST(Outcomes, AreWhatTheWorkReturnsOrThrowsWhateverItThrows) {
  struct Case {
    const char* Name;
    std::function<Common::Error()> Work;
    Common::ErrorCode Code;
    /// What its text holds.
    std::u16string Text;
  };
  const Case cases[] = {
      {"success", [] { return Common::Error(); }, 0, u""},
      {"returned", [] { return Common::Error(0x40011, u"No such tape."); }, 0x40011,
       u"No such tape."},
      {"thrown", []() -> Common::Error { throw Common::Error(0x40012, u"Busy."); }, 0x40012,
       u"Busy."},
      {"out of memory", []() -> Common::Error { throw std::bad_alloc(); }, Common::OutOfMemoryCode,
       std::u16string(Common::Error::OutOfMemory().GetText())},
      {"standard", []() -> Common::Error { throw std::runtime_error("disk gone"); },
       Code::UnexpectedFailure, u"disk gone"},
  };
  for (const Case& each : cases) {
    const Common::Error outcome = OutcomeOf(each.Work);
    EXPECT_EQ(outcome.GetCode(), each.Code) << each.Name;
    EXPECT_NE(outcome.GetText().find(each.Text), std::u16string::npos) << each.Name;
  }
}

}  // namespace
}  // namespace Host
