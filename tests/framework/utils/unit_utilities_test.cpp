/*
 * Checks three helpers around Por units: one that adds a process priority to an environment, one
 * that turns a map of strings into a composite, and one that tells whether a unit names a given
 * command. The expected trees are built by hand and compared whole, so an extra property or a lost
 * trait fails the test just as a wrong value does. Refusals are checked by their error code.
 */
#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "data/por/errors.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/process_priority.h"
#include "framework/utils/string_map_unit.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using Por::Composite;
using Por::Unit;

TEST(ProcessPriority, IsAddedToACopyOfTheEnvironmentOnTheServicesScale) {
  const Unit environment = Composite{{"Locale", u"en"}};
  // The caller's 1 is stored as 0, beside the entries that were already there.
  EXPECT_EQ(SetProcessPriority(&environment, 1),
            Unit(Composite{{"Locale", u"en"}, {"ProcessPriority", 0u}}));
  // With no environment the result holds the priority alone. 0 and 3 both become 2, so the
  // caller's number cannot be told from the stored one.
  for (const std::uint32_t priority : {0, 3})
    EXPECT_EQ(SetProcessPriority(nullptr, priority), Unit(Composite{{"ProcessPriority", 2u}}));

  // A text has no properties to add to, and it is refused rather than replaced by a new composite.
  const Unit text = u"no composite";
  EXPECT_ERROR(Por::Code::TypeMismatch, SetProcessPriority(&text, 1));
}

TEST(StringMapUnit, EntriesBecomeTextProperties) {
  // The dot stays inside one key and opens no nested composite. The lone byte E9, which is not
  // valid UTF-8, is read as é in key and value alike.
  EXPECT_EQ(Utils::ReadStringMapUnit({{"a.b", "1"}, {"\xE9", "\xE9"}}),
            Unit(Composite{{"a.b", u"1"}, {"é", u"é"}}).AddTrait("StringMap"));
  // An empty map still gives a composite with its trait, not an empty unit.
  EXPECT_EQ(Utils::ReadStringMapUnit({}), Unit(Composite{}).AddTrait("StringMap"));
}

TEST(StringMapUnit, TheReservedKeyHoldsAWholeTree) {
  const auto read = [](const char* encoded) {
    return Utils::ReadStringMapUnit(
        {{"316E1DFB-0850-4BF9-91EB-6B80D368C870", encoded}, {"a", "b"}});
  };
  // The decoded unit is the whole result: the entry "a" beside it leaves no property behind.
  EXPECT_EQ(read("VQYHAAAARQ=="), Unit(7u));
  // The same text without its closing '=' signs is refused, as is one that ends early.
  EXPECT_ERROR(Por::Code::Corrupted, read("VQYHAAAARQ"));
  EXPECT_ERROR(Por::Code::Corrupted, read("VQYH"));
}

TEST(CommandTree, ACommandIsNamedOnlyByTheWholeNameThatItsWordsWouldBuild) {
  constexpr std::string_view words[] = {"list", "tapes"};
  const CommandWords command{.Set = ProductCommandSet, .Words = words};
  const Unit set = Common::Widen(ProductCommandSet);
  const auto named = [&](Unit name, Unit commandSet) {
    return Composite{{"Name", std::move(name)}, {"Set", std::move(commandSet)}};
  };
  const Unit tracedWord = Unit(u"tapes").AddTrait("Secret");
  // Only the first two are the exact tree. Each other case departs from it in one way: a word
  // missing, changed, added or in other casing, a trait on a word or on the whole, another set or
  // none, a further property, or a text in place of the array or tree.
  const std::pair<Unit, bool> cases[] = {
      {BuildSyntaxUnit(ProductCommandSet, {u"list", u"tapes"}), true},
      {named(Por::Array{u"list", u"tapes"}, set), true},
      {named(Por::Array{u"list"}, set), false},
      {named(Por::Array{u"list", u"tape"}, set), false},
      {named(Por::Array{u"list", u"tapes", u"all"}, set), false},
      {named(Por::Array{u"List", u"tapes"}, set), false},
      {named(Por::Array{u"list", tracedWord}, set), false},
      {named(Por::Array{u"list", u"tapes"}, u"42be9e93-01cd-493e-bb5e-b763a24666a0"), false},
      {named(Por::Array{u"list", u"tapes"}, Unit()), false},
      {named(u"list tapes", set), false},
      {Composite{{"Name", Por::Array{u"list", u"tapes"}}}, false},
      {Composite{{"Name", Por::Array{u"list", u"tapes"}}, {"Set", set}, {"X", 1u}}, false},
      {Unit(named(Por::Array{u"list", u"tapes"}, set)).AddTrait("Hidden"), false},
      {Unit(u"list tapes"), false},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(NamesCommand(name, command), expected)
        << Common::Utf16ToUtf8(Por::Util::DumpUnit(name));
    // The names that the host compared as trees before.
    EXPECT_EQ(name == BuildSyntaxUnit(ProductCommandSet, {u"list", u"tapes"}), expected);
  }
}

}  // namespace
}  // namespace CommandLine
