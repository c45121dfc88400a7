/*
 * Checks how a word and a typed path, such as "path" and "srv/etc", lead to an item. The rules for
 * a word are kept in the extensions of item types, which a test sets on the tree together with its
 * items before it resolves. Resolve then builds a resolver, runs it and returns the ids it
 * delivered. An empty string means that nothing was found, whereas a failure is thrown, and the
 * tests keep the two apart.
 */
#include "definitions/types/item_key/item_key_unit.h"
#include "domains/item_tree/human/patterns.h"
#include "domains/item_tree/items/error_codes.h"
#include "domains/item_tree/sources/source_container.h"
#include "domains/item_tree/sources/source_resolver.h"
#include "remoting/async/synchronizer.h"
#include "tests/domains/item_tree/hierarchy/tree_test.h"

namespace Gtob::Gxt {
namespace {

using Common::Error;
using Por::Array;
using Por::Composite;
using testing::ElementsAre;
using Texts = std::vector<std::u16string>;

// Each call of Resolve makes a new resolver, so a test may change rules, items or refusals between
// two calls.
class Resolution : public TreeTest {
protected:
  /// The local ids of what is delivered, run together.
  std::string Resolve(const std::u16string& protocol, const std::u16string& path,
                      Composite context = {}) {
    return Resolve(*Office, protocol, path, std::move(context));
  }
  std::string Resolve(Dml::PostOffice& office, const std::u16string& protocol,
                      const std::u16string& path, Composite context = {}) {
    // The path serves here both as typed and as shown. Tests in which the two differ pass a
    // description of their own.
    return Resolve(office, {protocol, {Common::TypedText(path), Common::ShownValue(path)}},
                   std::move(context));
  }
  std::string Resolve(Dml::PostOffice& office, const Human::ItemDescription& asked,
                      Composite context = {}) {
    std::string found;
    Backup::CreateSourceResolver(Session, office)
        .Resolve(asked, Por::Share(std::move(context)), [&](const Item& item) {
          // Going on after each item makes a second delivery visible: its id would be appended to
          // the first.
          found += IdOf(item.ID);
          return false;
        });
    return found;
  }

  /// The paths of the word "path" start at a machine, and pass through groups.
  void DeclarePaths(std::string_view type = "file") {
    Tree.SetExtensions(type, Composite{{"AlternativeNames", Array{u"path"}},
                                       {"ResolveRoots", Array{u"machine"}},
                                       {"ResolveShadowLayer", Array{u"group"}}});
  }
};

// Both kinds of slash separate elements, and empty elements are dropped, but a "/" can be an
// element itself: at the start of a path, or where three slashes follow a name. So
// "vm1///etc/fstab" has the element "/" below vm1, while "a//b/" is just a and b. A lone backslash
// gives nothing.
TEST(TypedPath, IsCutIntoElements) {
  const std::pair<std::u16string, Texts> cases[] = {
      {u"srv1/C:\\Data/Reports", {u"srv1", u"C:", u"Data", u"Reports"}},
      {u"/home/user", {u"/", u"home", u"user"}},
      {u"a//b/", {u"a", u"b"}},
      {u"vm1///etc/fstab", {u"vm1", u"/", u"etc", u"fstab"}},
      {u"a////b", {u"a", u"/", u"b"}},
      {u"/", {u"/"}},
      {u"///", {u"/", u"/"}},
      {u"\\", {}},
      {u"", {}},
  };
  for (const auto& [path, elements] : cases)
    EXPECT_EQ(Human::SplitPath(path), elements) << Common::Utf16ToUtf8(path);
}

// The option swaps the name that counts, it does not add one: without it the path element matches,
// with it the displayed name. AlternativeNames take the place of both. The flag for case acts only
// on the displayed name in these cases, and "*" is no wildcard.
TEST(TypedPath, AnItemAnswersToItsNamesByTheOptions) {
  const auto item = [](Composite attributes) {
    return Item{{}, u"element", u"Shown", {}, Por::Share(std::move(attributes))};
  };
  const Item plain = item({});
  const Item named = item({{"AlternativeNames", Array{u"one", u"a/b"}}});
  const Item caseless = item({{"CaseSensitiveResolveFlag", false}});
  const struct {
    const Item& Subject;
    std::u16string_view Path;
    bool Ordinarily;
    bool ByDisplayName;
  } cases[] = {
      {plain, u"element", true, false},  {plain, u"Shown", false, true},
      {plain, u"SHOWN", false, false},   {caseless, u"SHOWN", false, true},
      {named, u"element", false, false}, {named, u"one", true, true},
      {named, u"a/b", true, true},       {plain, u"*", false, false},
  };
  for (const auto& [subject, path, ordinarily, byDisplayName] : cases) {
    for (const bool option : {false, true}) {
      // A pattern is made anew for each check. Match alone is not enough, as the path must also be
      // used up: "a/b" has to be taken whole by the one name that contains a slash.
      Human::ItemResolvePattern pattern(path, {option});
      EXPECT_EQ(pattern.Match(subject) && pattern.IsComplete(), option ? byDisplayName : ordinarily)
          << Common::Utf16ToUtf8(path) << ' ' << option;
    }
  }
}

// Two machines are called "srv". The first answers for the bare name, but has no "etc", so the
// search goes on to the second. Groups may be typed or left out, while folders must be typed,
// which is why "srv/fstab" finds nothing.
TEST_F(Resolution, FollowsAPathThroughTransparentItemsAndTriesEachStart) {
  DeclarePaths();
  Add(Add(Root, "machine", u"srv", u"empty twin"), "folder", u"var");
  const ItemKey machine = Add(Root, "machine", u"srv");
  // This folder matches "etc" and lies nearer than the one below the groups, but its
  // HumanRouteType of -1 keeps it out of the search.
  Add(machine, "folder", u"etc", u"hidden", {{"HumanRouteType", -1}});
  const ItemKey volumes = Add(Add(machine, "group", u"Disks"), "group", u"Volumes");
  Add(Add(volumes, "folder", u"etc"), "file", u"fstab");
  Add(Add(volumes, "folder", u"etc", u"second etc"), "file", u"hosts");

  EXPECT_EQ(Resolve(u"path", u"srv"), "empty twin");
  EXPECT_EQ(Resolve(u"path", u"srv/etc"), "etc");
  EXPECT_EQ(Resolve(u"path", u"srv\\etc/fstab"), "fstab");
  EXPECT_EQ(Resolve(u"path", u"srv/Disks/Volumes/etc/fstab"), "fstab");
  EXPECT_EQ(Resolve(u"path", u"srv/etc/hosts"), "") << "only the first of a name is followed";
  EXPECT_EQ(Resolve(u"path", u"srv/fstab"), "");
  EXPECT_EQ(Resolve(u"Path", u"srv"), "");
}

// The machine wins although the host was added first: the order in ResolveRoots decides.
TEST_F(Resolution, DeliversOneItemAndTriesEqualRulesOnce) {
  Add(Root, "host", u"web", u"the host");
  Add(Root, "machine", u"web", u"the machine");
  Tree.SetExtensions("host", Composite{{"AlternativeNames", Array{u"any"}},
                                       {"ResolveRoots", Array{u"machine", u"host"}}});
  DeclarePaths("file");
  DeclarePaths("folder");

  EXPECT_EQ(Resolve(u"path", u"nothing"), "");
  // Two types declare the same rule for "path". The root is listed once and not twice, so equal
  // rules are merged before the search. This has to be checked before the next Resolve, which
  // lists parents again.
  EXPECT_THAT(GetListedParents(), ElementsAre("root"));
  EXPECT_EQ(Resolve(u"any", u"web"), "the machine");
}

// Displayed names count by default, so "top/leaf" fails until the context turns that off. With
// FixedHumanRoot the search starts below that item, and there "leaf" is found by its path element
// without the other setting.
TEST_F(Resolution, TheWordRootStartsAtTheRootOrWhereTheContextSays) {
  const ItemKey top = Tree.Add(Root, {{u"top", "folder"}, u"top", u"Top"});
  Tree.Add(top, {{u"leaf", "file"}, u"leaf", u"Leaf"});

  EXPECT_EQ(Resolve(u"root", u"Top/Leaf"), "leaf");
  EXPECT_EQ(Resolve(u"root", u"top/leaf"), "");
  EXPECT_EQ(Resolve(u"root", u"top/leaf", {{"HumanMatchByDisplayName", false}}), "leaf");
  EXPECT_EQ(Resolve(u"root", u"leaf", {{"FixedHumanRoot", ItemKeyToUnit(top)}}), "leaf");
}

// For "/etc" the expert "a" knows nothing and "b" answers. "c" would fail with 0x71, so success
// shows that it was not asked. "walked" has the item "/var" but is no expert, so it is left out.
TEST_F(Resolution, OnlyExpertsAreAskedInTheirOrderUntilOneKnows) {
  Fake::DeclareExpert(Tree, "a", u"file");
  Fake::DeclareExpert(Tree, "b", u"file");
  Fake::DeclareExpert(Tree, "c", u"file");
  Fake::DeclareNamed(Tree, "walked", u"file");
  Add(Root, "b", u"/etc");
  Add(Root, "walked", u"/var");
  Tree.Refuse({u"/etc", "c"}, Error(0x71));
  Tree.Refuse({u"/root", "a"}, Error(0x72));

  EXPECT_EQ(Resolve(u"file", u"/etc"), "/etc");
  EXPECT_EQ(Resolve(u"file", u"/var"), "");

  // The refusal quotes the path as the line shows it, never as typed.
  const Error failure = Testing::ErrorOf([&] {
    Resolve(*Office, {u"file", {u"/root", Common::ShownValue(u"/r*")}});
  });
  EXPECT_EQ(failure.GetCode(), 0x14B000Fu);
  EXPECT_EQ(failure.GetText(),
            u"GXT: The item provider has not properly resolved an item with key '('/r*','a')'.");
  // The expert's own error is kept as the nested one below the refusal that names the key.
  EXPECT_EQ(failure.GetNested().GetCode(), 0x72u);
}

// What the search tells of its work, which a failure that reaches it while it starts carries, and
// its refusals quote the path as the line shows it, never as typed.
TEST_F(Resolution, TellsItsWorkByThePathAsTheLineShowsIt) {
  Fake::DeclareExpert(Tree, "a", u"file");
  Tree.Refuse({u"/x--password=Qz8", "a"}, Error(0x72));
  DeclarePaths();
  Tree.Refuse(Add(Add(Root, "machine", u"srv"), "group", u"x--password=Qz8"), Error(0x77));
  // This office answers while the search is still starting, so the failure takes the path on which
  // the description of the work is attached to it.
  AnsweringAtOnce atOnce(*Office);
  const Hierarchy tree = Create(atOnce);

  const std::pair<Human::ItemDescription, std::u16string> cases[] = {
      {{u"file", {u"/x--password=Qz8", Common::ShownValue(u"/x--password=*")}},
       u"GXT: The item provider has not properly resolved an item with key "
       u"'('/x--password=*','a')'."},
      {{u"path", {u"srv/x--password=Qz8/etc", Common::ShownValue(u"srv/x--password=*")}},
       u"GXT resolves items by alternative path 'path,srv/x--password=*'."},
  };
  for (const auto& [asked, told] : cases) {
    const Error failure = Async::Synchronizer().Run([&](Async::ActionHandler& handler) {
      return Human::StartResolveItemByDescription(
          tree, asked, nullptr, [](const Item&) { return false; }, handler);
    });
    std::vector<std::u16string> texts;
    // The whole chain of nested errors is searched, since the typed path could slip out at any
    // level and not just in the outermost text.
    for (Error link = failure; link; link = link.GetNested())
      texts.push_back(std::u16string(link.GetText()));
    EXPECT_THAT(texts, testing::Contains(told)) << testing::PrintToString(texts);
    for (const std::u16string& text : texts)
      EXPECT_EQ(text.find(u"Qz8"), text.npos) << Common::Utf16ToUtf8(text);
  }
}

// Expert "b" has a good answer, but contradictory twins from "a" are a failure and not a "don't
// know", so the search must end there. Both offices are tried because an early answer reaches the
// search at another moment.
TEST_F(Resolution, AnExpertThatAnswersTwinsFailsWithThemHoweverSoonItAnswers) {
  Fake::DeclareExpert(Tree, "a", u"file");
  Fake::DeclareExpert(Tree, "b", u"file");
  Add(Root, "b", u"/etc");
  Answer(Query::Patterns::ItemSpec({u"/etc", "a"}),
         {.Rows = {ItemRow(u"/etc", u"a"), ItemRow(u"/etc", u"a")}});

  AnsweringAtOnce atOnce(*Office);
  for (Dml::PostOffice* office : {Office.get(), static_cast<Dml::PostOffice*>(&atOnce)}) {
    std::string found;
    const Error failure = Testing::ErrorOf([&] { found = Resolve(*office, u"file", u"/etc"); });
    EXPECT_EQ(found, "") << "nor is the next expert asked";
    EXPECT_EQ(failure.GetCode(), Code::ItemAnswerContradicted) << failure;
  }
}

// The tag in the root's key overrides the TreeProjection of the caller, and is also put on a
// FixedHumanRoot that comes without one. Otherwise a search could leave the tree it was started
// for.
TEST_F(Resolution, StaysInTheProjectionOfTheRoot) {
  Por::Unit root = ItemRow(u"root");
  root.Set("ID", ItemKeyToUnit(WithProjectionTag(Root, "gct::vms")));
  Answer(VirtualRootSpec(), {.Rows = {root}});
  Fake::DeclareExpert(Tree, "file", u"file");

  Resolve(u"file", u"/etc", {{"TreeProjection", u"other"}});
  EXPECT_EQ(Tree.GetQueries().back().Context.Get<std::u16string>("TreeProjection"), u"gct::vms");
  Resolve(u"root", u"a", {{"FixedHumanRoot", ItemKeyToUnit({u"top", "folder"})}});
  EXPECT_EQ(GetProjectionTag(Tree.GetQueries().back().Keys.at(0)), "gct::vms");
}

TEST_F(Resolution, FailsForBadRulesAnEmptyPathOrARefusedList) {
  // A word without any roots to start from is a bad rule, and this is reported even though the
  // path is empty too.
  Tree.SetExtensions("bare", Composite{{"AlternativeNames", Array{u"bare"}}});
  EXPECT_ERROR(0x14B0019, Resolve(u"bare", u""));

  DeclarePaths();
  EXPECT_EQ(Testing::ErrorOf([&] { Resolve(u"path", u""); }).GetText(),
            u"Alternative path 'path,' of the GXT item is invalid.");
  // The tree has no machine yet, so there is no place to start, which is an error. Where starts
  // exist but none matches, the result is merely empty.
  EXPECT_ERROR(0x14B0015, Resolve(u"path", u"srv"));

  Tree.Refuse(Add(Root, "machine", u"srv"), Error(0x77));
  // The refusal comes out with its own code and is not taken for an empty list.
  EXPECT_ERROR(0x77, Resolve(u"path", u"srv/etc"));
}

// The inner "one" has the same key as the outer, so the groups contain each other without end.
// Looking for a missing name through them must fail instead of running on, both below a matched
// machine and when the machine itself is the fixed start.
TEST_F(Resolution, ACycleOfTransparentItemsFailsBelowTheStartAndAtIt) {
  DeclarePaths();
  const ItemKey machine = Add(Root, "machine", u"srv");
  Add(Add(Add(machine, "group", u"one"), "group", u"two"), "group", u"one");
  Tree.SetExtensions("other", Composite{{"AlternativeNames", Array{u"fixed"}},
                                        {"FixedResolveRoots", Array{ItemKeyToUnit(machine)}},
                                        {"ResolveShadowLayer", Array{u"group"}}});

  EXPECT_ERROR(0x14B000F, Resolve(u"path", u"srv/nothing"));
  EXPECT_ERROR(0x14B000F, Resolve(u"fixed", u"nothing"));
  EXPECT_EQ(Resolve(u"path", u"srv/one/two/one/two"), "two") << "a typed path is finite";
}

// "web" and "4711" are the name and the id of one machine, and each gives an inclusion, so
// duplicates are kept. "db" is unknown and is skipped without an error.
TEST_F(Resolution, CollectsNamesIntoTheInclusionsOfASource) {
  const ItemKey web = Fake::AddVirtualMachine(Tree, u"4711", u"web");
  const Por::SharedUnit parameters = Por::Share(Composite{{"Deep", true}});

  Dto::ProtectionSet source;
  const Texts names{u"web", u"db", u"4711"};
  Backup::ResolveNames(
      names, [&](std::size_t index) { return Common::ShownValue(names[index]); }, u"vm", nullptr,
      Backup::CreateSourceResolver(Session, *Office),
      Backup::MakeInclusionsSourceContainer(source, parameters));

  const Dto::ProtectionSource inclusion{web, parameters};
  EXPECT_TRUE(source.Inclusions == (std::vector{inclusion, inclusion}));
}

}  // namespace
}  // namespace Gtob::Gxt
