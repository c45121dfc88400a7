// Every command that takes a tape, a slot or a tape pool finds it among those that the machine
// lists, sends the ID listed, and decides a list that names one twice on what the names found.

#include <string>
#include <vector>

#include "base/common/text_conversion.h"
#include "tests/cli/tapes/sent_plans.h"

namespace Testing {
namespace {

using Por::Composite;
using testing::HasSubstr;
using testing::Not;

constexpr Common::Guid CreateId = Common::MakeGuid("88587913-0B5B-4e84-AB6D-B0F6A96F5822");

constexpr const char* Monday = "5A0D1B00-0000-4000-8000-0000000000C1";
constexpr const char* Slot1 = "5A0D1B00-0000-4000-8000-0000000000B1";
constexpr const char* Daily = "5A0D1B00-0000-4000-8000-0000000000D1";

/// A command line, "{}" where the name goes, and whether it takes a list there.
struct Line {
  std::string Text;
  bool TakesList;
};

/// A name as typed; the ID that must be sent for it, or the refusal.
struct Case {
  std::string Typed;
  std::string Sent;
  Common::ErrorCode Code = 0;
  std::string Refusal = {};
};

class TapeNames : public CliTest {
protected:
  void SetUp() override {
    CliTest::SetUp();
    const auto tape = [&](const char* id, const char16_t* barcode, const char16_t* label) {
      Model.Add(
          ItemRow(u"Media", {{"ID", Common::Widen(id)}, {"Barcode", barcode}, {"Label", label}}));
    };
    tape(Monday, u"DAY001L9", u"Monday");
    tape("5A0D1B00-0000-4000-8000-0000000000C2", u"DAY002L9", u"Spare");
    tape("T3", u"DAY003L9", u"Spare");
    Model.Add(ItemRow(u"Slot", {{"ID", Common::Widen(Slot1)}, {"DisplayName", u"Slot 1"}}));
    Model.Add(ItemRow(u"Slot", {{"ID", u"S2"}, {"DisplayName", u"Slot 2"}}));
    Model.Add(ItemRow(u"Pool", {{"ID", Common::Widen(Daily)}, {"DisplayName", u"Daily"}}));
    Model.Add(ItemRow(u"Pool", {{"ID", u"NEW"}, {"DisplayName", u"Fresh"}}));
    Work.On(CreateId, [](Fake::Activity& activity) {
      activity.Succeed(Composite{{"PoolID", u"NEW"}});
    });
  }

  /// Runs each line with each name: what is sent holds the ID listed and not the name typed, or
  /// the command is refused and nothing is sent.
  void Check(std::span<const Line> lines, std::span<const Case> cases) {
    for (const Line& line : lines) {
      for (const Case& one : cases) {
        if (one.Typed.find(',') != std::string::npos && !line.TakesList)
          continue;
        std::string command = line.Text;
        command.replace(command.find("{}"), 2, one.Typed);
        const std::size_t before = Work.GetMessages().size();
        const RunResult run = Halvcmd(command);
        const std::vector<std::string> all = SentMessages(Work);
        const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before),
                                            all.end());
        if (one.Code != 0) {
          EXPECT_THAT(run, FailedWith(one.Code, one.Refusal)) << command;
          EXPECT_TRUE(sent.empty()) << command;
          continue;
        }
        EXPECT_THAT(run, Succeeded()) << command;
        std::string text;
        for (const std::string& message : sent)
          text += message;
        EXPECT_THAT(text, HasSubstr("= " + one.Sent + "\n")) << command;
        if (one.Typed != one.Sent) {
          EXPECT_THAT(text, Not(HasSubstr("= " + one.Typed + "\n"))) << command;
        }
      }
    }
  }
};

TEST_F(TapeNames, EveryCommandFindsItsTapesAsTheMachineListsThem) {
  const Line lines[] = {
      {"delete tape --tape={}", false},
      {"edit tape --tape={} --label=L", false},
      {"eject tape --tape={}", false},
      {std::string("move tape --tape={} --slot=") + Slot1, false},
      {"rescan tape --tapes={} --loc=/srv", true},
      {std::string("change tape_pool --tapes={} --pool=") + Daily, true},
      {"create tape_pool --name=Fresh --tapes={}", true},
      {std::string("edit tape_pool --id=") + Daily + " --tapes={}", true},
  };
  const Case cases[] = {
      {"5a0d1b00-0000-4000-8000-0000000000c1", Monday},
      {"{5A0D1B00-0000-4000-8000-0000000000C1}", Monday},
      {"DAY001L9", Monday},
      {"Monday", Monday},
      {"T3", "T3"},
      {"zz", "", 0x1512070, "names no tape that the machine lists: 'zz'."},
      {"t3", "", 0x1512070, "names no tape that the machine lists: 't3'."},
      // Looked up as typed, quoted as the line shows it, also as a list's second member.
      {"zz--password=pw", "", 0x1512070, "names no tape that the machine lists: 'zz--password=*'."},
      {"Monday,zz--password=pw", "", 0x1512070,
       "names no tape that the machine lists: 'zz--password=*'."},
      {"Spare", "", 0x151201F,
       "names more than one tape with 'Spare': 'Spare' (5A0D1B00-0000-4000-8000-0000000000C2), "
       "'Spare' (T3). Name it by its ID."},
      {std::string(Monday) + ",DAY001L9", "", 0x1510019,
       std::string("names one tape more than once: '") + Monday + "' and 'DAY001L9'."},
      {"Monday,5a0d1b00-0000-4000-8000-0000000000c1", "", 0x1510019,
       "names one tape more than once: 'Monday' and '5a0d1b00-0000-4000-8000-0000000000c1'."},
  };
  Check(lines, cases);
}

TEST_F(TapeNames, EveryCommandFindsItsSlotsAsTheMachineListsThem) {
  const Line lines[] = {
      {std::string("move tape --tape=") + Monday + " --slot={}", false},
      {"inventory tape --mode=full --slots={}", true},
  };
  const Case cases[] = {
      {"5a0d1b00-0000-4000-8000-0000000000b1", Slot1},
      {"'Slot 1'", Slot1},
      {"S2", "S2"},
      {"all", "", 0x1512070, "names no tape slot that the machine lists: 'all'."},
      {"S2,all--password=pw", "", 0x1512070,
       "names no tape slot that the machine lists: 'all--password=*'."},
      {"S2,'Slot 2'", "", 0x1510019, "names one slot more than once: 'S2' and 'Slot 2'."},
  };
  Check(lines, cases);
}

TEST_F(TapeNames, EveryCommandFindsItsPoolsAsTheMachineListsThem) {
  const Line lines[] = {
      {"delete tape_pool --id={}", false},
      {"delete tape_pool --id=NEW --orphan_pool={}", false},
      {"edit tape_pool --id={} --replenishable=false", false},
      {std::string("change tape_pool --tapes=") + Monday + " --pool={}", false},
      {"create tape_pool --name=Fresh --full={}", false},
      {"edit tape_pool --id=NEW --rewrites=3,{}", false},
      {"edit tape_pool --name=Fresh --backups=3,{}", false},
  };
  const Case cases[] = {
      {"5a0d1b00-0000-4000-8000-0000000000d1", Daily},
      {"{5A0D1B00-0000-4000-8000-0000000000D1}", Daily},
      // A pool's name is the "--name" of the commands that take one.
      {"Daily", "", 0x1512070, "names no tape pool that the machine lists: 'Daily'."},
      {"new", "", 0x1512070, "names no tape pool that the machine lists: 'new'."},
      {"new--password=pw", "", 0x1512070,
       "names no tape pool that the machine lists: 'new--password=*'."},
  };
  Check(lines, cases);
}

}  // namespace
}  // namespace Testing
