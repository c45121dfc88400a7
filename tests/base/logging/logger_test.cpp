#include "base/logging/logger.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/common/error_text.h"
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

// A text of the client's own quotes each value of the line by its shown form, and is written as it
// stands: a word of it that is spelt as what the line keeps back is the client's, not a leak. Only
// a service's text is searched.
TEST(Logger, SearchesOnlyWhatAServiceSent) {
  const Logging::Initialize log(TraceLevel::Warning);
  const Logging::TracedAs run(std::make_shared<const Common::ShownLine>(
      std::vector<std::u16string>{u"ack"}, std::vector<std::u16string>{u"s3cret"}));
  Common::TraceLogic& tracer = Logging_GetTracer();
  testing::internal::CaptureStderr();
  tracer.Trace(TraceLevel::Warning, 0, u"Wrote 'ack' of '/srv/backups'.");
  tracer.TraceSent(TraceLevel::Warning, 0, u"Parsing version 'ack' of 's3cret'");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[warning] Wrote 'ack' of '/srv/backups'.\n"
            "[warning] Parsing version '*' of '*'\n");
}

// The errors that the log traces are shown by the line of the run that it is set for, and by the
// line of the run around it again once a nested run has ended; a run's error that its own line has
// shown already is kept back by no other line.
TEST(Logger, TracesTheErrorsOfARunByItsOwnLine) {
  const Logging::Initialize log(TraceLevel::Warning);
  Common::TraceLogic& tracer = Logging_GetTracer();
  // A service's error, which alone is searched for what a line keeps back.
  const Common::Error quoting = Common::Error(0x40011, u"No 'outer' nor 'inner'.").SetSent();
  testing::internal::CaptureStderr();
  {
    const Logging::TracedAs outer(std::make_shared<const Common::ShownLine>(
        std::vector<std::u16string>{}, std::vector<std::u16string>{u"outer"}));
    Common::Error shownInner;
    {
      const auto innerLine = std::make_shared<const Common::ShownLine>(
          std::vector<std::u16string>{}, std::vector<std::u16string>{u"inner"});
      const Logging::TracedAs inner(innerLine);
      tracer.TraceError(TraceLevel::Warning, quoting);
      shownInner = Common::ShowError(quoting, *innerLine);
    }
    tracer.TraceError(TraceLevel::Warning, quoting);
    tracer.TraceError(TraceLevel::Warning, shownInner);
  }
  tracer.TraceError(TraceLevel::Warning, quoting);

  std::string traced = testing::internal::GetCapturedStderr();
  std::vector<std::string> firsts;
  for (std::size_t at = traced.find("[warning]"); at != traced.npos;
       at = traced.find("[warning]", at + 1))
    firsts.push_back(traced.substr(at, traced.find('\n', at) - at));
  EXPECT_EQ(firsts, (std::vector<std::string>{
                        "[warning] Error 0x40011: No 'outer' nor '*'.",
                        "[warning] Error 0x40011: No '*' nor 'inner'.",
                        "[warning] Error 0x40011: No 'outer' nor '*'.",
                        "[warning] Error 0x40011: No 'outer' nor 'inner'.",
                    }));
}

}  // namespace
