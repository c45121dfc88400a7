// A service that breaks off or talks nonsense in the middle of a command.

#include <algorithm>

#include "interfaces/archive.h"
#include "interfaces/dml_view.h"
#include "interfaces/location.h"
#include "tests/cli/resilience/stocked_service.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using Fake::Fault;
using testing::HasSubstr;
namespace ViewManager = Dml::ViewManagement::ViewManager;

constexpr Common::ErrorCode Refused = 0x1A3;
constexpr Common::ErrorCode UnreadableReply = 0xB90401;

struct Command {
  std::string Name;
  std::string Line;
  /// A backup or a recovery, as opposed to a listing.
  bool StartsWork = false;
  /// For a listing, the cells of a row that a reply which cannot be read leaves empty, the row
  /// being listed all the same: the row's end as it is, and as it then is.
  std::pair<std::string, std::string> Unread = {};
};

/// The outputs that a listing may have when one reply of `sound` cannot be read.
std::vector<std::string> Readings(const Command& command, const std::string& sound) {
  std::vector<std::string> readings{sound};
  const auto& [whole, unread] = command.Unread;
  if (whole.empty())
    return readings;
  for (auto at = sound.find(whole); at != sound.npos; at = sound.find(whole, at + 1))
    readings.push_back(std::string(sound).replace(at, whole.size(), unread));
  return readings;
}

void PrintTo(const Command& command, std::ostream* out) {
  *out << command.Name;
}

const Command Commands[] = {
    {"Backup", BackUp, true},
    {"RecoveryAsTask", Recover, true},
    {"RecoveryAsMessage", Recover + "--service=hms", true},
    {"Vaults", "list vaults --output=raw", false, {"\t1\t\n", "\t\t\n"}},
    {"Archives", "list archives --loc=/vault --output=raw"},
    {"Backups", "list backups --loc=/vault --arc=docs --output=raw"},
    {"Content", "list content --loc=/vault --arc=docs --content_path=/etc --output=raw"},
    {"Activities", "list activities --output=raw"},
};

class EveryFrame : public CliTest, public testing::WithParamInterface<Command> {
protected:
  struct Outcome {
    RunResult Run;
    std::size_t Frames;
    std::size_t Work;
    /// Those with an effect, or whose answer decides what is done.
    std::vector<Fake::MethodKey> Calls;
  };

  Outcome Run(bool workFails, std::size_t frame = -1, Fault fault = {}) const {
    StockedService stocked(Folder);
    if (workFails)
      stocked.FailWork(Common::Error(Refused));
    stocked.Service.MisbehaveAtFrame(frame, fault);

    Outcome outcome{Halvcmd(GetParam().Line, stocked.Reach()), stocked.Service.CountFrames(),
                    stocked.CountWork()};
    for (const Ipc::CallMessage& call : stocked.Service.GetMessages()) {
      if (call.ComponentId != ViewManager::OpenStaticView.Descriptor().ComponentId)
        outcome.Calls.emplace_back(call.ComponentId, call.MethodId);
    }
    return outcome;
  }

  /// Runs the command once for each fault at each frame of the `sound` run.
  void BreakEachFrame(bool workFails, const Outcome& sound, std::initializer_list<Fault> faults,
                      const std::function<void(const Outcome&)>& check) const {
    for (const Fault fault : faults) {
      for (std::size_t frame = 0; frame < sound.Frames; ++frame) {
        const Outcome broken = Run(workFails, frame, fault);
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault) << " at frame "
                                        << frame << ": " << testing::PrintToString(broken.Run));
        EXPECT_LE(broken.Work, 1u);
        check(broken);
      }
    }
  }
};

TEST_P(EveryFrame, MayBreakWithoutAFalseSuccessOrWorkSentTwice) {
  const Outcome sound = Run(/*workFails=*/false);
  ASSERT_THAT(sound.Run, Succeeded());
  ASSERT_NE(sound.Run.Out, "");
  ASSERT_EQ(sound.Work, GetParam().StartsWork ? 1u : 0u);

  BreakEachFrame(
      /*workFails=*/false, sound, {Fault::Cut, Fault::Garble}, [&](const Outcome& broken) {
        if (broken.Run.Status != 0) {
          EXPECT_EQ(broken.Run.Status, 1);
          // Whoever reads this must not think that the work can simply be sent again: it was
          // followed to no end, or it ended and made what is named.
          if (broken.Work)
            EXPECT_THAT(broken.Run.Err,
                        testing::AnyOf(HasSubstr("Error 0x1520022"), HasSubstr("Error 0x1512036")));
          else
            EXPECT_THAT(broken.Run.Err, HasSubstr("Error 0x"));
          return;
        }
        // Only tidying up, or describing finished work, may have gone wrong.
        EXPECT_TRUE(broken.Calls == sound.Calls);
        if (!GetParam().StartsWork) {
          EXPECT_THAT(broken.Run.Out, testing::AnyOfArray(Readings(GetParam(), sound.Run.Out)));
        }
      });
  if (!GetParam().StartsWork)
    return;

  const Outcome failed = Run(/*workFails=*/true);
  ASSERT_THAT(failed.Run, FailedWith(Refused));
  ASSERT_EQ(failed.Work, 1u);
  BreakEachFrame(/*workFails=*/true, failed, {Fault::Drop, Fault::Garble},
                 [](const Outcome& broken) { EXPECT_EQ(broken.Run.Status, 1); });
}

INSTANTIATE_TEST_SUITE_P(Of, EveryFrame, testing::ValuesIn(Commands),
                         testing::PrintToStringParamName());

using BrokenService = WithTapes;

TEST_F(BrokenService, AFloodOfErrorsIsShownInPart) {
  // 2 MiB of small errors under one with 1 MiB of text.
  constexpr std::size_t SmallErrors = 150'000;
  Common::Error chain;
  for (std::size_t i = 0; i < SmallErrors; ++i)
    chain = Common::Error::Foreign(0x40011, u"", {}, {}).SetNested(std::move(chain));
  chain = Common::Error::Foreign(0x40012, std::u16string(1 << 20, u'x'), {}, {})
              .SetNested(std::move(chain));
  Service.Fail(LocationManagement::LocationManager::GetLocationsUri, chain);

  const auto run = Halvcmd("list vaults");

  EXPECT_THAT(run, FailedWith(0x40012, ": " + std::string(4096, 'x') + "\u2026\n"));
  const std::size_t shown = 62;
  EXPECT_THAT(run.Err, HasSubstr(std::to_string(SmallErrors - shown) + " further causes"));
  EXPECT_LT(run.Err.size(), 16'384u);
}

TEST_F(BrokenService, AReplyWithoutItsListIsNoEmptyList) {
  using namespace ArchiveManagement::ArchiveManager;
  using namespace LocationManagement::LocationManager;
  const std::pair<const Binding::MethodDescription&, std::string> cases[] = {
      {GetLocationsUri, "list vaults"},
      {GetLocations, "list vaults"},
      {ViewManager::OpenStaticView, "list activities"},
      {ViewManager::OpenStaticView, "list archives --loc=/vault"},
      {ViewManager::ReadSubscription, "detect tape_library"},
      {GetSlicesUri, Recover + "--recreate_archive_meta=off"},
      {GetSlicesInfo, Recover + "--recreate_archive_meta=off"},
  };
  for (const auto& [method, line] : cases) {
    const std::string reply = method.Descriptor().ReplyElement();
    StockedService stocked(Folder);
    stocked.Work.NeverEnd();
    stocked.Service.HandlePackets(method, [reply](Fake::Call&) {
      return "<XML_SERIALIZER><" + reply + "><result>AQ==</result></" + reply +
             "></XML_SERIALIZER>";
    });

    const auto run = Halvcmd(line, stocked.Reach());
    EXPECT_THAT(run, FailedWith(UnreadableReply)) << reply;
    EXPECT_EQ(run.Out, "") << reply;
  }
}

}  // namespace
}  // namespace Testing
