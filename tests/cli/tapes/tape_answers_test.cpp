// A service whose reports of pools and tapes contradict what was asked: the commands refuse,
// naming both answers, and change nothing.

#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using Por::Array;
using Por::Composite;
using Por::Unit;
using testing::IsEmpty;

Unit Row(const char16_t* type, Composite fields) {
  return Unit(std::move(fields))
      .AddTrait("Is", std::u16string(u"RemovableStorageManagement::Plain::") + type);
}

Unit Pool(const char16_t* id, const char16_t* name) {
  return Row(u"Pool", {{"ID", id}, {"DisplayName", name}, {"MediaRewritesCount", 7u}});
}

class TapeAnswers : public CliTest {
protected:
  /// Every report of the type gets these rows, whatever its pattern asks.
  void AnswerEvery(const char16_t* type, Array rows) {
    const std::u16string name = std::u16string(u"RemovableStorageManagement::Plain::") + type;
    Model.Answer([name, rows](const Dml::ViewSpec& spec) -> std::optional<Fake::DataModel::Script> {
      if (spec.Pattern && spec.Pattern->HasTraitWithValue("Is", name))
        return Fake::DataModel::Script{.Rows = rows};
      return std::nullopt;
    });
  }
};

TEST_F(TapeAnswers, PoolCommandsRefuseAPoolOtherThanTheOneNamed) {
  const struct {
    const char* Kind;
    Array Pools;
    std::string Line;
    std::string Refusal;
  } cases[] = {
      {"another name",
       {Pool(u"D1", u"Daily")},
       "delete tape_pool --name=Weekly",
       "Asked for the tape pool whose name is 'Weekly', the service answered with one whose name "
       "is 'Daily'."},
      {"another name",
       {Pool(u"D1", u"Daily")},
       "edit tape_pool --name=Weekly --replenishable=false",
       "Asked for the tape pool whose name is 'Weekly', the service answered with one whose name "
       "is 'Daily'."},
      {"no name",
       {Row(u"Pool", {{"ID", u"D1"}})},
       "delete tape_pool --name=Weekly",
       "Asked for the tape pool whose name is 'Weekly', the service answered with one whose name "
       "is ''."},
      {"a twin",
       {Pool(u"D1", u"Daily"), Pool(u"D1", u"Twin")},
       "edit tape_pool --id=D1 --new_name=Nightly",
       "More than one tape pool has the ID 'D1': 'Daily' (D1), 'Twin' (D1)."},
      {"a twin in another letter case",
       {Pool(u"5A0D1B00-0000-4000-8000-0000000000D1", u"Daily"),
        Pool(u"5a0d1b00-0000-4000-8000-0000000000d1", u"Twin")},
       "delete tape_pool --id=5A0D1B00-0000-4000-8000-0000000000D1",
       "More than one tape pool has the ID '5A0D1B00-0000-4000-8000-0000000000D1': 'Daily' "
       "(5A0D1B00-0000-4000-8000-0000000000D1), 'Twin' (5a0d1b00-0000-4000-8000-0000000000d1)."},
  };
  for (const auto& [kind, pools, line, refusal] : cases) {
    AnswerEvery(u"Pool", pools);
    EXPECT_THAT(Halvcmd(line), FailedWith(0x1512071, refusal + " Nothing was done."))
        << kind << ": " << line;
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(TapeAnswers, PoolFoundByNameMustHaveAnIdAndAnIdMustBeThere) {
  AnswerEvery(u"Pool", {Row(u"Pool", {{"DisplayName", u"Weekly"}})});
  EXPECT_THAT(Halvcmd("delete tape_pool --name=Weekly"),
              FailedWith(0x151201F,
                         "The service lists the tape pool 'Weekly' without an ID. Nothing was "
                         "done."));
  // A pool that is not there has no settings to keep: none are written over it.
  AnswerEvery(u"Pool", {Pool(u"W1", u"Weekly")});
  EXPECT_THAT(Halvcmd("edit tape_pool --id=P9 --replenishable=false"),
              FailedWith(0x1512070,
                         "Parameter 'id' names no tape pool that the machine lists: "
                         "'P9'."));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(TapeAnswers, SlotListingRefusesATapeOtherThanTheOneInTheSlot) {
  const struct {
    const char* Kind;
    Array Tapes;
    std::string Refusal;
  } cases[] = {
      {"another tape",
       {Row(u"Media", {{"ID", u"T2"}, {"Barcode", u"B2"}})},
       "Asked for the tape whose ID is 'T1', the service answered with one whose ID is 'T2'."},
      {"a twin",
       {Row(u"Media", {{"ID", u"T1"}, {"Barcode", u"B1"}}),
        Row(u"Media", {{"ID", u"T1"}, {"Barcode", u"B9"}})},
       "More than one tape has the ID 'T1': B1, B9."},
  };
  Model.Add(Row(u"Slot", {{"DisplayName", u"s1"}, {"MediaID", u"T1"}}));
  for (const auto& [kind, tapes, refusal] : cases) {
    AnswerEvery(u"Media", tapes);
    const auto run = Halvcmd("list tape_slots --output=raw");
    EXPECT_THAT(run, FailedWith(0x1512071, refusal + " Nothing was done.")) << kind;
    EXPECT_EQ(run.Out, "") << kind;
  }
}

}  // namespace
}  // namespace Testing
