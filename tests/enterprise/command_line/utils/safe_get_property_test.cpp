/*
 * Checks that SafeGetProperty falls back to a default for a missing property, a null unit or a
 * value of another kind, and that only the last leaves a trace.
 */
#include "enterprise/command_line/utils/safe_get_property.h"

#include <gmock/gmock.h>

#include "tests/support/trace_recorder.h"

namespace CommandLine {
namespace {

TEST(SafeGetProperty, TracesOnlyAValueOfAnotherKind) {
  const Por::Unit disk = Por::Composite{{"SectorSize", 512u}};
  const Testing::TraceRecorder trace;

  EXPECT_EQ(SafeGetProperty<std::uint32_t>(&disk, "SectorSize"), 512u);
  EXPECT_EQ(SafeGetProperty<std::u16string>(&disk, "Letter", u"none"), u"none");
  EXPECT_FALSE(SafeGetProperty<bool>(nullptr, "Active"));
  EXPECT_THAT(trace.Lines(), testing::IsEmpty());

  // The value is stored with 32 bits, so even a wider read counts as another kind: it gives 0 and
  // one line.
  EXPECT_EQ(SafeGetProperty<std::uint64_t>(&disk, "SectorSize"), 0u);
  EXPECT_THAT(trace.Lines(), testing::ElementsAre(testing::HasSubstr("1510048")));
}

}  // namespace
}  // namespace CommandLine
