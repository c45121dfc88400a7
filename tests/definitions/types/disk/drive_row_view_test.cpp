#include <gmock/gmock.h>

#include "tests/support/trace_recorder.h"
#include "types/disk.h"

namespace DiskManagement {
namespace {

using Por::Composite;
using Por::Unit;

TEST(DiskRowView, ATracedFieldOfAnotherKindIsAnEmptyCellAndAWarning) {
  const struct {
    const char* Case;
    Unit SectorSize;
    std::optional<std::uint32_t> Read;
    bool Traced;
  } cases[] = {
      {"set", 512u, 512u, false},
      {"marked nil, read as it stands", Unit(4096u).AddTrait("Nil"), 4096u, false},
      {"a wider number", std::uint64_t{512}, std::nullopt, true},
      {"a text", u"512", std::nullopt, true},
      {"nil", Unit(), std::nullopt, true},
  };
  for (const auto& [what, sectorSize, read, traced] : cases) {
    const Unit row = Composite{{"SectorSize", sectorSize}, {"InterfaceType", u"SCSI"}};
    const Testing::TraceRecorder trace;
    const DiskRowView view(row);
    EXPECT_EQ(view.SectorSize(), read) << what;
    EXPECT_EQ(view.InterfaceType(), u"SCSI") << what;
    if (traced)
      EXPECT_THAT(trace.Lines(), testing::ElementsAre(testing::HasSubstr("1510048"))) << what;
    else
      EXPECT_THAT(trace.Lines(), testing::IsEmpty()) << what;
  }
}

TEST(DiskRowView, AMissingFieldOrRecordIsEmptyWithoutATrace) {
  const Testing::TraceRecorder trace;
  EXPECT_EQ(DiskRowView(Unit(Composite())).DiskNumber(), std::nullopt);
  EXPECT_EQ(DiskRowView(Unit(u"no record")).Type(), std::nullopt);
  EXPECT_EQ(VolumeRowView(nullptr).Letter(), std::nullopt);
  EXPECT_THAT(trace.Lines(), testing::IsEmpty());
}

}  // namespace
}  // namespace DiskManagement
