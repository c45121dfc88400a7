#include <functional>
#include <list>

#include <gmock/gmock.h>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_plan.h"

// The source's numbers in the words of a request: a change may number the source's groups and
// spaces anew, but an Apply's context and each context of a mapping keep naming a source by its
// number in the view sent, and the plan's arrows follow that number. A context that answers
// another (the source's new number, or another source's) is refused, naming where it lies, the
// field and both numbers.

namespace DiskManagement {
namespace {

using Fake::DiskLayout;
using Fake::MiB;
using Fake::PlannedView;
using testing::HasSubstr;
using ViewPtr = std::shared_ptr<View>;

constexpr std::uint32_t ViewId = 7;
/// Where the answers below number the source's groups and spaces from, past the view sent's own.
constexpr std::uint32_t Renumbered = Fake::SourceBase + 500;
const ComputerIdentifier Backup{.SliceUri = u"arl:/srv/vault/system/B1"};

/// Disk 1 holds boot, disks 2 and 3 are free; the backup holds boot on its disk 1 and data on its
/// disk 3. The source numbers boot's space 10002 (the free room behind it 10003, and data's group
/// 10004) and data's 10005.
PlannedView Opened() {
  PlannedView open;
  open.Target.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Label = u"boot", .Size = 20 * MiB});
  open.Target.AddDisk(2, 100 * MiB);
  open.Target.AddDisk(3, 100 * MiB);
  DiskLayout backup;
  backup.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Label = u"boot", .Size = 20 * MiB});
  backup.AddDisk(3, 100 * MiB).Volume({.Label = u"data", .Size = 30 * MiB});
  Fake::AddLine(open, Fake::PlanSource(open, backup, Backup), Fake::RenumberStep);
  return open;
}

constexpr std::uint32_t Boot = Fake::SourceBase + 2;
constexpr std::uint32_t Data = Fake::SourceBase + 5;

/// The answer to a change, and the hold of it with what the service answered of its arguments.
struct Answered {
  ViewPtr Sent;
  View Answer;
  std::vector<Checkpoint> Checkpoints;
  Context Applied;
};

/// The answer as the fake disk manager plans it, with the source numbered anew where `renumber`.
template <typename Plan>
Answered Planned(Plan plan, bool renumber) {
  PlannedView open = Opened();
  Answered answered{.Sent = std::make_shared<View>(Fake::ViewOf(ViewId, open))};
  Fake::AddLine(open, plan(open, answered), Fake::RenumberStep);
  answered.Answer = Fake::ViewOf(ViewId, open);
  if (renumber)
    answered.Answer.Source = std::make_shared<Computer>(open.Source->Build(Renumbered));
  return answered;
}

/// Every context of the checkpoints, and the plan's new line, naming source `from` as `to`.
void AnswerSourceAs(Answered& answered, std::uint32_t from, std::uint32_t to) {
  for (Checkpoint& checkpoint : answered.Checkpoints) {
    for (auto& context : checkpoint.Contexts) {
      if (context->SourceSpaceId == from)
        context->SourceSpaceId = to;
    }
  }
  std::string& script = answered.Answer.Script;
  const std::string word = " " + std::to_string(from) + "->";
  if (const std::size_t at = script.find(word); at != script.npos)
    script.replace(at, word.size(), " " + std::to_string(to) + "->");
}

struct Row {
  const char* Name;
  std::function<Common::Error()> Hold;
  /// Empty where the answer is taken.
  std::string Refusal;
};

/// The backup's volumes named by the objects, mapped into free room; `alter` changes the answer,
/// and `mbrs` are checkpoints of MBRs answered beside.
Row VolumesMapped(const char* name, std::list<Object> sources, bool renumber,
                  const std::function<void(Answered&)>& alter, std::string refusal,
                  std::vector<Checkpoint> mbrs = {}, std::list<Object> sent = {}) {
  return {name,
          [=] {
            Answered answered = Planned(
                [&](PlannedView& open, Answered& to) {
                  return Fake::PlanAutomapVolumes(open, ViewId, sources, {}, to.Checkpoints,
                                                  Fake::RenumberStep);
                },
                renumber);
            if (alter)
              alter(answered);
            return Testing::ErrorOf([&] {
              Binding::ViewHold<View>::Hold(
                  answered.Sent, std::make_shared<View>(answered.Answer),
                  VolumeAutomapping{sent.empty() ? sources : sent, {}, answered.Checkpoints, mbrs});
            });
          },
          std::move(refusal)};
}

/// The backup's disk 1 mapped onto the machine's, the context answering the disk of `answer`.
Row DiskMapped(const char* name, std::uint32_t answer, std::string refusal) {
  return {name,
          [=] {
            const std::list<Object> sources{{.ID = 1u}};
            Answered answered = Planned(
                [&](PlannedView& open, Answered& to) {
                  return Fake::PlanAutomapDisks(open, sources, to.Checkpoints);
                },
                false);
            AnswerSourceAs(answered, 1, answer);
            return Testing::ErrorOf([&] {
              Binding::ViewHold<View>::Hold(answered.Sent, std::make_shared<View>(answered.Answer),
                                            DiskAutomapping{sources, answered.Checkpoints});
            });
          },
          std::move(refusal)};
}

/// Data put into the free space of disk 2 by an Apply, with the source numbered anew and the
/// context answered with the source `answer`.
Row DataPut(const char* name, std::uint32_t answer, std::string refusal) {
  return {name,
          [=] {
            Context asked;
            Answered answered = Planned(
                [&](PlannedView& open, Answered& to) {
                  const View sent = Fake::ViewOf(ViewId, open);
                  std::uint32_t free = 0;
                  for (const auto& group : sent.Target->Groups) {
                    for (const auto& space : group->Spaces) {
                      if (!space->SpaceVolume && space->SubDisks.at(0)->DiskID == 2)
                        free = space->ID;
                    }
                  }
                  asked = Context{.TargetSpaceId = free, .SourceSpaceId = Data, .Code = 0};
                  to.Applied = asked;
                  return Fake::PlanApply(open, to.Applied, Fake::RenumberStep);
                },
                true);
            answered.Applied.SourceSpaceId = answer;
            return Testing::ErrorOf([&] {
              Binding::ViewHold<View>::Hold(answered.Sent, std::make_shared<View>(answered.Answer),
                                            PartitionPlan{asked, answered.Applied});
            });
          },
          std::move(refusal)};
}

std::shared_ptr<Context> Answering(std::uint32_t source) {
  return std::make_shared<Context>(Context{.SourceSpaceId = source});
}

TEST(SourceNumbers, AreTheViewSentsInEveryContextAndArrowWhateverTheAnswerNumbers) {
  const std::string renumberedData = std::to_string(Renumbered + 5);
  const Row rows[] = {
      VolumesMapped("the source renumbered, the context keeping the number sent", {{.ID = Data}},
                    true, {}, ""),
      VolumesMapped(
          "the source renumbered, the context and the arrow answering the new number",
          {{.ID = Data}}, true,
          [](Answered& answered) { AnswerSourceAs(answered, Data, Renumbered + 5); },
          "answers volumesCheckpoints.0.Contexts.0 with SourceSpaceId " + renumberedData +
              ", where the source sent in that place is 10005"),
      VolumesMapped(
          "the context and the arrow answering another source", {{.ID = Data}}, false,
          [](Answered& answered) { AnswerSourceAs(answered, Data, Boot); },
          "answers volumesCheckpoints.0.Contexts.0 with SourceSpaceId 10002, where the "
          "source sent in that place is 10005"),
      VolumesMapped(
          "sent by its strid, the context answering the new number", {{.Strid = u"vol-3-1"}}, true,
          [](Answered& answered) { AnswerSourceAs(answered, Data, Renumbered + 5); },
          "answers volumesCheckpoints.0.Contexts.0 with SourceSpaceId " + renumberedData +
              ", where the source sent in that place is 10005"),
      // The MBR of disk 1 sent first and answered in the other list: data's checkpoint is in the
      // place of the second source, which names its arrow.
      VolumesMapped("the MBR sent first, answered in the list of MBRs", {{.ID = Data}}, true, {},
                    "", {{.Contexts = {Answering(1)}}}, {{.ID = 1u}, {.ID = Data}}),
      // Neither list's first checkpoint answers the MBR sent first.
      VolumesMapped("the MBR sent first, its checkpoint answering data", {{.ID = Data}}, true, {},
                    "answers volumesCheckpoints.0.Contexts.0 with SourceSpaceId 10005, where the "
                    "source sent in that place is 1",
                    {{.Contexts = {Answering(Data)}}}, {{.ID = 1u}, {.ID = Data}}),
      DiskMapped("a disk, the context keeping its number", 1, ""),
      DiskMapped("a disk, the context and the arrow answering another disk", 3,
                 "answers checkpoints.0.Contexts.0 with SourceSpaceId 3, where the source sent in "
                 "that place is 1"),
      DataPut("a put, the source renumbered, the context keeping the number sent", Data, ""),
      DataPut("a put, the context answering the source's new number", Renumbered + 5,
              "answers the context with SourceSpaceId " + renumberedData +
                  ", where the context sent holds 10005"),
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const Common::Error error = row.Hold();
    if (row.Refusal.empty()) {
      EXPECT_EQ(error.GetCode(), Common::ErrorCode{}) << error;
      continue;
    }
    EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error, {})), HasSubstr(row.Refusal));
  }
}

}  // namespace
}  // namespace DiskManagement
