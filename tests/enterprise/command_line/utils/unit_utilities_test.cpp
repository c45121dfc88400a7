/*
 * Checks two helpers that make units. One adds a process priority to a copy of an environment; the
 * other turns a map of byte strings into a composite, or into the one unit that a reserved key
 * encodes.
 */
#include "enterprise/command_line/utils/process_priority.h"
#include "enterprise/command_line/utils/string_map_unit.h"
#include "enterprise/common/por/dump.h"
#include "enterprise/common/por/errors.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using Por::Composite;
using Por::Unit;

TEST(ProcessPriority, IsAddedToACopyOfTheEnvironmentOnTheServicesScale) {
  const Unit environment = Composite{{"Locale", u"en"}};
  EXPECT_EQ(SetProcessPriority(&environment, 1),
            Unit(Composite{{"Locale", u"en"}, {"ProcessPriority", 0u}}));
  // Both 0 and 3 come out as 2, while 1 became 0 above. A null environment counts as an empty one.
  for (const std::uint32_t priority : {0, 3})
    EXPECT_EQ(SetProcessPriority(nullptr, priority), Unit(Composite{{"ProcessPriority", 2u}}));

  const Unit text = u"no composite";
  EXPECT_ERROR(Por::Code::TypeMismatch, SetProcessPriority(&text, 1));
}

TEST(StringMapUnit, EntriesBecomeTextProperties) {
  // The lone byte 0xE9 is not valid UTF-8, yet it is read as é, in a key as in a value.
  EXPECT_EQ(Utils::ReadStringMapUnit({{"a.b", "1"}, {"\xE9", "\xE9"}}),
            Unit(Composite{{"a.b", u"1"}, {"é", u"é"}}).AddTrait("StringMap"));
  EXPECT_EQ(Utils::ReadStringMapUnit({}), Unit(Composite{}).AddTrait("StringMap"));
}

TEST(StringMapUnit, TheReservedKeyHoldsAWholeTree) {
  const auto read = [](const char* encoded) {
    return Utils::ReadStringMapUnit(
        {{"316E1DFB-0850-4BF9-91EB-6B80D368C870", encoded}, {"a", "b"}});
  };
  // The entry "a" leaves no mark on the result once the reserved key is there.
  EXPECT_EQ(read("VQYHAAAARQ=="), Unit(7u));
  EXPECT_ERROR(Por::Code::Corrupted, read("VQYHAAAARQ"));
  // This text is well-formed Base64, but only the beginning of the good one, so it is the unit
  // that ends too early.
  EXPECT_ERROR(Por::Code::Corrupted, read("VQYH"));
}

}  // namespace
}  // namespace CommandLine
