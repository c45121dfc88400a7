#include <gmock/gmock.h>

#include "data/por/errors.h"
#include "tests/support/errors.h"
#include "types/activity_history.h"

namespace Tol::History::Plain {
namespace {

using Por::Array;
using Por::Composite;
using Por::Unit;

Unit NotSet(Unit value) {
  return std::move(value).AddTrait("Nil");
}

TEST(ActivityView, ReadsAFieldOnlyWhenItIsSetAndOfItsKind) {
  const struct {
    const char* Case;
    Unit Name;
    std::optional<std::u16string_view> Read;
  } cases[] = {
      {"set", u"backup", u"backup"},         {"empty", u"", u""},
      {"nil", Unit(), std::nullopt},         {"marked nil", NotSet(u"placeholder"), std::nullopt},
      {"of another kind", 7u, std::nullopt},
  };
  for (const auto& [what, name, read] : cases) {
    const Unit row = Composite{{"Name", name}};
    EXPECT_EQ(ActivityView(row).Name(), read) << what;
  }
  EXPECT_EQ(ActivityView(Unit(Composite())).Name(), std::nullopt);
  EXPECT_EQ(ActivityView(Unit(u"no record")).Name(), std::nullopt);
  EXPECT_EQ(ActivityView(nullptr).Name(), std::nullopt);
}

TEST(ActivityView, GivesTextsAndValuesOutOfTheTreeWithoutCopying) {
  const Unit row = Composite{{"Name", u"backup"}, {"CompletionResult", Common::Error(0x1A3)}};
  const ActivityView view(row);
  EXPECT_EQ(view.Name()->data(), row.Get<std::u16string>("Name").data());
  EXPECT_EQ(view.CompletionResult(), &row.Get<Common::Error>("CompletionResult"));
  EXPECT_EQ(view.GetUnit(), &row);
}

TEST(ActivityView, AStrictFieldOfAnotherKindIsTheError) {
  const Unit row = Composite{{"Details", Composite{{"MachineName", 7u}}}};
  EXPECT_ERROR(Por::Code::TypeMismatch, (void)ActivityView(row).Details().MachineName());

  const Unit unset = Composite{{"Details", Composite{{"MachineName", NotSet(7u)}}}};
  EXPECT_EQ(ActivityView(unset).Details().MachineName(), std::nullopt);
}

TEST(ActivityView, ViewsANestedRecordAsItStandsAndItsFieldsByTheSameRule) {
  Unit row = Composite{{"Progress", NotSet(Composite{{"Total", 4u}, {"Current", NotSet(1u)}})},
                       {"Period", 5u}};
  const ActivityView view(row);
  EXPECT_TRUE(view.Progress().Exists());
  EXPECT_FALSE(view.Progress().IsSet());
  EXPECT_EQ(view.Progress().Total(), 4u);
  EXPECT_EQ(view.Progress().Current(), std::nullopt);
  EXPECT_TRUE(view.Period().Exists());
  EXPECT_EQ(view.Period().StartTime(), std::nullopt);
  EXPECT_FALSE(view.Details().Exists());
  EXPECT_EQ(view.Details().Argument().Restore().VM().Name(), std::nullopt);
}

TEST(ActivityView, FindsAFieldWhereverItStandsInEachRow) {
  // Each getter first looks where its field stood in the row before, which these rows change.
  const Unit rows[] = {
      Composite{{"ID", Common::Guid{1}}, {"Name", u"first"}, {"State", 2u}},
      Composite{{"Name", u"second"}},
      Composite{{"A", 1u}, {"B", 2u}, {"Name", u"third"}, {"State", 4u}},
      Composite{{"Name", 5u}, {"State", u"6"}},
      Composite{{"Named", u"no"}, {"Names", u"no"}},
      Composite{{"A", 1u}, {"B", 2u}, {"Name", u"sixth"}, {"State", 4u}},
  };
  const std::optional<std::u16string_view> names[] = {u"first",     u"second",    u"third",
                                                      std::nullopt, std::nullopt, u"sixth"};
  const std::optional<std::uint32_t> states[] = {2u,           std::nullopt, 4u,
                                                 std::nullopt, std::nullopt, 4u};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(ActivityView(rows[i]).Name(), names[i]) << i;
    EXPECT_EQ(ActivityView(rows[i]).State(), states[i]) << i;
  }
}

TEST(ActivityView, ListsTheElementsOfAnArrayOfRecords) {
  const Unit row = Composite{
      {"Details", Composite{{"Sources", Array{Composite{{"ItemPath", u"/etc"}}, Unit(u"odd"),
                                              Composite{{"ItemPath", NotSet(u"")}}}}}},
      {"Question", Composite{{"Answers", NotSet(Array{u"yes", 3u})}}}};
  std::vector<std::optional<std::u16string_view>> paths;
  for (const ActivitySourceView source : ActivityView(row).Details().Sources())
    paths.push_back(source.ItemPath());
  EXPECT_THAT(paths, testing::ElementsAre(u"/etc", std::nullopt, std::nullopt));
  EXPECT_EQ(ActivityView(row).Question().Answers().size(), 2);
  EXPECT_EQ(ActivityView(Unit(Composite())).Details().Sources().size(), 0u);
}

}  // namespace
}  // namespace Tol::History::Plain
