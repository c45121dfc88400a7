#include "host/activities/activity_hold.h"

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"
#include "data/por/unit.h"

namespace Host {
namespace {

constexpr Common::Guid Own = Common::MakeGuid("AC000000-0000-0000-0000-000000000001");
constexpr Common::Guid Task = Common::MakeGuid("7A5C0000-0000-0000-0000-000000000001");
constexpr Common::Guid OtherTask = Common::MakeGuid("7A5C0000-0000-0000-0000-000000000002");

/// A backup's argument, as a message carries it: the plan's new id, and a password within.
Por::Unit Argument(const Common::Guid& plan, std::u16string_view password) {
  return Por::Composite{
      {"ProtectionPlanData",
       Por::Composite{{"ID", plan}, {"Archive", Por::Composite{{"Password", password}}}}}};
}

ActivityRow Row(std::optional<Por::Unit> argument, std::optional<Common::Guid> task = {}) {
  ActivityRow row(Por::Unit(Por::Composite{{"ID", Own}}));
  row.Argument = std::move(argument);
  row.Task = task;
  return row;
}

// A row is the command's by what it carries back of what the command sent, and by nothing else:
// its times are not read. A secret may stand as anything, as a service may keep it from its
// history; every other value must be as sent.
TEST(ActivityHold, TakesTheRowThatCarriesBackWhatWasSent) {
  const Common::Guid plan = Common::MakeGuid("0BE00000-0000-0000-0000-000000000001");
  const Common::Guid otherPlan = Common::MakeGuid("0BE00000-0000-0000-0000-000000000002");
  const Por::Unit sent = Argument(plan, u"pw");
  const ActivityHold message{.Activity = Own, .Argument = HeldArgument(&sent)};
  const ActivityHold run{.Activity = Own, .Task = Task};
  const ActivityHold waited{.Activity = Own};
  const struct {
    const char* Name;
    const ActivityHold& Hold;
    ActivityRow Shown;
    /// The refusal's text, empty for a row that holds.
    std::string Says;
  } cases[] = {
      {"the argument sent", message, Row(Argument(plan, u"pw")), ""},
      {"the argument with its password kept back", message, Row(Argument(plan, u"***")), ""},
      {"another plan's argument", message, Row(Argument(otherPlan, u"pw")),
       "whose work has another argument than the one that this command sent "
       "(ProtectionPlanData.ID: 0BE00000-0000-0000-0000-000000000001 sent, "
       "0BE00000-0000-0000-0000-000000000002 shown)"},
      {"an argument without its plan", message,
       Row(Por::Composite{{"ProtectionPlanData", Por::Composite{{"ID", plan}}}}),
       "(ProtectionPlanData.Archive: a record sent, none shown)"},
      {"an argument of another type", message,
       Row(Por::Unit(Argument(plan, u"pw")).AddTrait(Por::TraitName::Is, u"Other")),
       "(its type: a record sent, a record shown)"},
      {"no argument", message, Row(std::nullopt), "which does not show the argument"},
      {"the argument and its time shown long before", message,
       [&] {
         ActivityRow old = Row(Argument(plan, u"pw"));
         old.StartTime = 1;
         old.FinishTime = 2;
         return old;
       }(),
       ""},
      {"the run of the task", run, Row(std::nullopt, Task), ""},
      {"the run of another task", run, Row(std::nullopt, OtherTask), "of task "},
      {"a run of no task", run, Row(std::nullopt), "but the activity names no task"},
      {"what a waiter waits for, whatever it carries", waited, Row(Argument(otherPlan, u"")), ""},
  };
  for (const auto& [name, hold, shown, says] : cases) {
    SCOPED_TRACE(name);
    const Common::Error refusal = Refuse(hold, shown);
    if (says.empty()) {
      EXPECT_EQ(refusal.GetCode(), 0u);
    } else {
      EXPECT_EQ(refusal.GetCode(), 0x1520025u);
      EXPECT_NE(refusal.GetText().find(std::u16string(says.begin(), says.end())),
                std::u16string_view::npos);
    }
  }
}

// A row that gives back a secret of the line in a field that was sent otherwise, or a field sent
// with a value that the line keeps back, is refused in words that quote neither.
TEST(ActivityHold, QuotesWhatDiffersAsTheLineShowsIt) {
  const Common::ShownLine line({u"--password=kept"}, {u"Qz8pw7Kv"});
  const auto describe = [](std::u16string_view text) {
    return Por::Unit(Por::Composite{{"Description", text}});
  };
  const Por::Unit sent = describe(u"x --password=kept");
  const ActivityHold hold{.Activity = Own, .Argument = HeldArgument(&sent), .Line = &line};
  const std::u16string text(Refuse(hold, Row(describe(u"'Qz8pw7Kv' pass=Qz8pw7Kv"))).GetText());
  EXPECT_NE(text.find(u"(Description: 'x *' sent, ''*' pass=*' shown)"), std::u16string::npos)
      << Common::Utf16ToUtf8(text);
}

}  // namespace
}  // namespace Host
