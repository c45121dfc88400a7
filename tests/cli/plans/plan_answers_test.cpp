// A service whose reports of plans contradict what was asked: the commands refuse, naming both
// answers, and change nothing.

#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using Common::Guid;
using Fake::Activities;
using Por::Array;
using Por::Composite;
using Por::Unit;
using testing::IsEmpty;

const std::string Id = "AC000000-0000-0000-0000-0000000000A1";
const Guid Nightly = Activities::IdOf(0xA1);
const Guid Weekly = Activities::IdOf(0xA2);

Unit Plan(Guid id, const char16_t* name, std::uint32_t enabled) {
  return Unit(Composite{{"ID", id}, {"Name", name}, {"Enabled", enabled}})
      .AddTrait("Is", u"Gtob::Dto::ProtectionPlan");
}

Unit Protection(Guid plan, std::uint32_t status) {
  return Unit(Composite{{"PlanID", plan}, {"Status", status}})
      .AddTrait("Is", u"Gtob::Dto::Protection");
}

class PlanAnswers : public CliTest {
protected:
  /// Every report of the type gets these rows, whatever its pattern asks.
  void AnswerEvery(const char16_t* type, Array rows) {
    Model.Answer([type = std::u16string(type),
                  rows](const Dml::ViewSpec& spec) -> std::optional<Fake::DataModel::Script> {
      if (spec.Pattern && spec.Pattern->HasTraitWithValue("Is", type))
        return Fake::DataModel::Script{.Rows = rows};
      return std::nullopt;
    });
  }
};

TEST_F(PlanAnswers, ToggleRefusesTwoPlansOfTheId) {
  // Whichever of the two is read first, the toggle would flip one of them the wrong way, or
  // nothing would be sent while the other stays as it was.
  const struct {
    std::string Line;
    Array Plans;
    std::string Names;
  } cases[] = {
      {"enable plan", {Plan(Nightly, u"Nightly", 1), Plan(Nightly, u"Twin", 0)}, "Nightly, Twin"},
      {"enable plan", {Plan(Nightly, u"Nightly", 0), Plan(Nightly, u"Twin", 1)}, "Nightly, Twin"},
      {"disable plan", {Plan(Nightly, u"Nightly", 0), Plan(Nightly, u"Twin", 1)}, "Nightly, Twin"},
      {"disable plan",
       {Plan(Weekly, u"Weekly", 1), Plan(Nightly, u"Nightly", 1), Plan(Nightly, u"Nightly", 1)},
       "Nightly, Nightly"},
  };
  for (const auto& [line, plans, names] : cases) {
    AnswerEvery(u"Gtob::Dto::ProtectionPlan", plans);
    const auto run = Halvcmd(line + " --id=" + Id);
    EXPECT_THAT(run, FailedWith(0x1512071, "More than one backup plan has the ID '" + Id +
                                               "': " + names + ". Nothing was done."))
        << line << " " << names;
    EXPECT_EQ(run.Out, "") << line;
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(PlanAnswers, ListingRefusesTheProtectionOfAnotherPlan) {
  Model.Add(Plan(Nightly, u"Nightly", 1));
  const std::string refusal = "Asked for the protection whose plan ID is '" + Id +
                              "', the service answered with one whose plan ID is ";
  const struct {
    const char* Kind;
    Array Protections;
    std::string Other;
  } cases[] = {
      {"another plan's", {Protection(Weekly, 50)}, "'AC000000-0000-0000-0000-0000000000A2'."},
      {"after its own",
       {Protection(Nightly, 0), Protection(Weekly, 50)},
       "'AC000000-0000-0000-0000-0000000000A2'."},
      {"of no plan",
       {Unit(Composite{{"Status", 50u}}).AddTrait("Is", u"Gtob::Dto::Protection")},
       "''."},
  };
  for (const auto& [kind, protections, other] : cases) {
    AnswerEvery(u"Gtob::Dto::Protection", protections);
    EXPECT_THAT(Halvcmd("list plans --output=raw"),
                FailedWith(0x1512071, refusal + other + " Nothing was done."))
        << kind;
  }
}

}  // namespace
}  // namespace Testing
