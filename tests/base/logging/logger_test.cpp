#include "base/logging/logger.h"

#include <gtest/gtest.h>

#include "base/logging/bind.h"
#include "tests/support/scoped_variable.h"

namespace {

using Common::TraceLevel;

TEST(Logger, WritesEachCallOnceAndOnlyAtTheLevelAskedFor) {
  const Logging::Bind first;
  const Logging::Bind second;
  testing::internal::CaptureStderr();

  Common::Trace(TraceLevel::Critical, u"before");
  EXPECT_FALSE(Common::IsTraced(TraceLevel::Critical));
  {
    const Testing::ScopedVariable level("HALVANE_TRACE", "warning");
    const Logging::Initialize log(Logging_GetRequestedLevel());
    Common::Trace(TraceLevel::Information, u"too low");
    Common::Trace(TraceLevel::Warning, u"kept \x1b[2J");
    EXPECT_TRUE(Common::IsTraced(TraceLevel::Warning));
  }
  Common::Trace(TraceLevel::Critical, u"after");

  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] kept ?[2J\n");
}

}  // namespace
