#include "framework/report_reading/report_reading.h"

#include <set>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>

#include "data/por/constraints.h"
#include "data/por/unit_handle.h"
#include "tests/support/command_line/stubbed_target.h"

namespace CommandLine {
namespace {

constexpr char16_t RowType[] = u"RemovableStorageManagement::Plain::Media";

/// What ReadEveryRow does with the pattern: refuses it as a read for a key, naming the field, or
/// asks the target for the report (which the stubbed target refuses as unexpected).
std::string ReadingOf(const Por::Unit& pattern) {
  Testing::StubbedTarget target({});
  try {
    ReadEveryRow(target, Dml::MakeViewSpec(pattern), [](const Por::Unit&) {});
  } catch (const std::logic_error& refusal) {
    return refusal.what();
  }
  return "read with no refusal";
}

TEST(ReadEveryRow, RefusesAPatternThatAsksForAKeyBeforeAskingTheTarget) {
  const auto with = [](auto build) {
    Por::Unit pattern = Por::MakePattern(RowType);
    build(pattern);
    return pattern;
  };
  const std::string asked = "The target was asked for something that the test does not expect.";
  const std::string refused = "A report read for every row asks for no key, and this one sets ";
  const struct {
    const char* Shape;
    Por::Unit Pattern;
    std::string Reading;
  } cases[] = {
      {"the ID set", with([](Por::Unit& p) { p["ID"] = u"T1"; }), refused + ".ID."},
      {"the IDs restricted by a filter", with([](Por::Unit& p) {
         p["ID"].MatchTraitPattern(Por::MakeValueInConstraint(std::set<std::u16string>{u"T1"}));
       }),
       refused + ".ID."},
      {"the ID of a part", with([](Por::Unit& p) { p["Pool"]["ID"] = u"P1"; }),
       refused + ".Pool.ID."},
      {"a field marked as a key", with([](Por::Unit& p) {
         p["Uri"] = u"/srv/backups";
         p["Uri"].AddTrait(Por::TraitName::PrimaryKey);
       }),
       refused + ".Uri."},
      // What a report that asks for no key holds: its type, a filter of another field, a name
      // pattern, a field that only refers to another item.
      {"the type alone", Por::MakePattern(RowType), asked},
      {"a filter of another field", with([](Por::Unit& p) { p["Type"] = 0u; }), asked},
      {"a field that names another item", with([](Por::Unit& p) { p["PoolID"] = u"P1"; }), asked},
  };
  for (const auto& each : cases)
    EXPECT_EQ(ReadingOf(each.Pattern), each.Reading) << each.Shape;
}

}  // namespace
}  // namespace CommandLine
