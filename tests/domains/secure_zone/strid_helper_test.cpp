/*
 * Drives FindSameObject, GenerateStrids and GetGroupDiskStrid through a TargetStridHelper whose
 * disk manager is the fixture's service. A test installs handlers for ResolveStrids or
 * GenerateStrids, and a handler edits the list of objects in place, so that the list is both the
 * question and the answer. In the later tables a handler first answers properly and then lets the
 * case's own function change that answer. What comes back is held to a result or a refusal, and in
 * some tests also to the number of calls that the service recorded. Each table case builds its own
 * fixture, so handlers and recorded calls do not carry over.
 */
#include "domains/secure_zone/strid_helper.h"

#include <functional>
#include <map>

#include <gmock/gmock.h>

#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "domains/secure_zone/error_codes.h"
#include "requests/binding/error_codes.h"
#include "tests/domains/secure_zone/layout_fixture.h"
#include "tests/support/errors.h"

namespace DiskManagement {
namespace {

using Testing::ErrorOf;
using ::testing::HasSubstr;
using Testing::LayoutFixture;
using Testing::MiB;

// An empty candidate is passed over but keeps its place, so the second case finds `a` at index 1.
// The one candidate left there has the very text looked for, and nothing is asked. In the third
// case `a` and `c` both get ID 1 while `b` gets 2, which again makes the answer index 1.
TEST(FindSameObject, TakesOneCandidateThatNamesTheObjectOrNone) {
  using Ids = std::map<std::u16string, std::uint32_t>;
  const struct {
    const char* Name;
    std::u16string Strid;
    std::vector<std::u16string> Candidates;
    /// What the disk manager resolves; the other texts it leaves without an ID.
    Ids Resolved;
    // An index into Candidates, with the empty ones counted, or nullopt when none names the
    // object.
    std::optional<std::size_t> Found;
    // Counts calls of ResolveStrids, not strids: the third case has three texts to resolve and
    // still expects 1.
    std::size_t Questions;
  } cases[] = {
      {"an empty strid names nothing", u"", {u"", u"b"}, {{u"b", 1}}, std::nullopt, 0},
      {"nor does an empty candidate", u"a", {u"", u"a"}, {}, 1, 0},
      {"another text that resolves alike",
       u"a",
       {u"b", u"c"},
       {{u"a", 1}, {u"b", 2}, {u"c", 1}},
       1,
       1},
      {"a strid that does not resolve names only itself",
       u"a",
       {u"b"},
       {{u"b", 1}},
       std::nullopt,
       1},
      {"nor does a candidate that does not", u"a", {u"b", u"a"}, {{u"a", 1}}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutFixture layout{{{.Strid = u"disk-1", .Size = 100 * MiB}}};
    layout.Service.Handle(
        DiskManager::ResolveStrids, [&](const std::shared_ptr<View>&, std::list<Object>& objects) {
          for (Object& object : objects) {
            // An object whose text is not in the table keeps its ID as it came, which is how this
            // handler leaves a strid unresolved.
            if (const auto id = c.Resolved.find(object.Strid); id != c.Resolved.end())
              object.ID = id->second;
          }
        });
    const TargetStridHelper helper(layout.DiskManager, layout.View);
    EXPECT_EQ(FindSameObject(helper, c.Strid, c.Candidates), c.Found);
    EXPECT_EQ(layout.Service.GetCalls(DiskManager::ResolveStrids).size(), c.Questions);
  }
}

TEST(FindSameObject, RefusesTwoCandidatesThatResolveAlike) {
  LayoutFixture layout{{{.Strid = u"disk-1", .Size = 100 * MiB}}};
  layout.Service.Handle(DiskManager::ResolveStrids,
                        [](const std::shared_ptr<View>&, std::list<Object>& objects) {
                          // Every strid resolves to 7, so `c`, `a` and `b` are one object. The
                          // refusal lists them in the order of the candidates, not with the equal
                          // text first.
                          for (Object& object : objects)
                            object.ID = 7;
                        });
  const TargetStridHelper helper(layout.DiskManager, layout.View);
  // The text itself is no better a match than another that the disk manager takes for it.
  const std::vector<std::u16string> three{u"c", u"a", u"b"};
  Common::Error failure = ErrorOf([&] { FindSameObject(helper, u"a", three); });
  EXPECT_EQ(failure.GetCode(), Code::SameObject) << failure;
  EXPECT_EQ(failure.GetText(),
            u"Disk Manager finds the object 'a' in more than one place: 'c', 'a', 'b'.");
  // Two candidates of the same text are refused as well, since the result is a single index and
  // both would fit.
  const std::vector<std::u16string> twice{u"a", u"a"};
  failure = ErrorOf([&] { FindSameObject(helper, u"a", twice); });
  EXPECT_EQ(failure.GetCode(), Code::SameObject) << failure;
  // The count spans both searches. The first asks once about its differing texts; the second has
  // only candidates equal to `a` and leaves the count at 1.
  EXPECT_EQ(layout.Service.GetCalls(DiskManager::ResolveStrids).size(), 1u);
}

// The question holds two objects, `a` and then the candidate `b`, and the answer is matched to it
// by place. Both have ID 1 before the change, so a search that looked at the IDs alone would
// report a match in these cases. The refusals come from comparing the strids and the number of
// items.
TEST(FindSameObject, HoldsTheAnswerToOneObjectForEachStridAskedInItsPlace) {
  using Objects = std::list<Object>;
  const struct {
    const char* Name;
    /// Done to the objects once the disk manager has given "a" and "b" the ID 1.
    std::function<void(Objects&)> Change;
    // 0 marks the case that must succeed, and the loop below branches on it.
    Common::ErrorCode Code;
    std::u16string_view Text;
  } cases[] = {
      {"the strids left out", [](Objects& objects) { objects.front().Strid.clear(); }, 0, u""},
      {"another strid in the place of one asked",
       [](Objects& objects) { objects.back().Strid = u"c"; }, Binding::Code::AnswerOfAnotherKey,
       u"DiskManager.ResolveStrids in the place of 'b' with an item of 'c':"},
      {"the objects in another order", [](Objects& objects) { objects.reverse(); },
       Binding::Code::AnswerOfAnotherKey,
       u"DiskManager.ResolveStrids in the place of 'a' with an item of 'b':"},
      {"an object more", [](Objects& objects) { objects.push_back(objects.back()); },
       Binding::Code::AnswerOfOtherCount, u"DiskManager.ResolveStrids with 3 items for the 2 sent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutFixture layout{{{.Strid = u"disk-1", .Size = 100 * MiB}}};
    layout.Service.Handle(DiskManager::ResolveStrids,
                          [&](const std::shared_ptr<View>&, Objects& objects) {
                            for (Object& object : objects)
                              object.ID = 1;
                            c.Change(objects);
                          });
    const TargetStridHelper helper(layout.DiskManager, layout.View);
    const std::vector<std::u16string> candidates{u"b"};
    if (c.Code == 0) {
      // An item without a strid contradicts nothing, so its place alone ties it to `a`, and `b` at
      // index 0 is found by the shared ID 1.
      EXPECT_EQ(FindSameObject(helper, u"a", candidates), 0u);
      continue;
    }
    const Common::Error failure = ErrorOf([&] { FindSameObject(helper, u"a", candidates); });
    EXPECT_EQ(failure.GetCode(), c.Code) << failure;
    EXPECT_THAT(Common::Utf16ToUtf8(failure.GetText()), HasSubstr(Common::Utf16ToUtf8(c.Text)));
  }
}

// An ID left out and an ID of 0 are different answers: the first is accepted by its place, while
// the second is compared and refused because 0 is not 1. In the reversed answer both places are
// wrong, and the refusal names the first of them, '1' answered with '2'.
TEST(GenerateStrids, HoldsTheAnswerToOneObjectForEachIdAskedInItsPlace) {
  using Objects = std::list<Object>;
  const struct {
    const char* Name;
    /// Done to the objects once the disk manager has named each after its ID.
    std::function<void(Objects&)> Change;
    // Empty for the case that must succeed; the others share the code AnswerOfAnotherKey.
    std::u16string_view Text;
  } cases[] = {
      {"the IDs left out",
       [](Objects& objects) {
         for (Object& object : objects)
           object.ID.reset();
       },
       u""},
      {"another ID in the place of one asked", [](Objects& objects) { objects.back().ID = 3; },
       u"DiskManager.GenerateStrids in the place of '2' with an item of '3':"},
      {"an ID of 0", [](Objects& objects) { objects.front().ID = 0; },
       u"DiskManager.GenerateStrids in the place of '1' with an item of '0':"},
      {"the objects in another order", [](Objects& objects) { objects.reverse(); },
       u"DiskManager.GenerateStrids in the place of '1' with an item of '2':"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutFixture layout{{{.Strid = u"disk-1", .Size = 100 * MiB}}};
    layout.Service.Handle(
        DiskManager::GenerateStrids, [&](const std::shared_ptr<View>&, Objects& objects) {
          // The strids are set before the change, so in the case with ID 3 the last object still
          // carries `disk-2`. The refusal therefore rests on the ID and not on the strid.
          for (Object& object : objects)
            object.Strid = u"disk-" + Common::ToDecimalText(object.ID.value_or(0));
          c.Change(objects);
        });
    const TargetStridHelper helper(layout.DiskManager, layout.View);
    if (c.Text.empty()) {
      EXPECT_EQ(GenerateStrids(helper, {1, 2}),
                (std::vector<std::u16string>{u"disk-1", u"disk-2"}));
      continue;
    }
    // The strid of another object would have the planner follow that one.
    const Common::Error failure = ErrorOf([&] { GenerateStrids(helper, {1, 2}); });
    EXPECT_EQ(failure.GetCode(), Binding::Code::AnswerOfAnotherKey) << failure;
    EXPECT_THAT(Common::Utf16ToUtf8(failure.GetText()), HasSubstr(Common::Utf16ToUtf8(c.Text)));
  }
}

// The strid generated for a disk is resolved again, and the ID that comes back must be that of the
// same disk. The disk in question here is disk 2, so a name that leads to disk 1 or to no disk is
// refused as a contradiction.
TEST(GetGroupDiskStrid, HoldsTheStridOfTheFirstDiskToTheGroupThatItLeadsTo) {
  using Objects = std::list<Object>;
  const struct {
    const char* Name;
    /// What GenerateStrids answers for the disks of these IDs.
    std::function<void(Objects&)> Generate;
    std::u16string_view Text;
  } cases[] = {
      {"each disk by its own name", [](Objects&) {}, u""},
      {"a list named after the disks in their order",
       [](Objects& objects) {
         // The count starts anew with each call. A call for disks 1 and 2 in that order gets the
         // usual names, but a call for disk 2 alone gives it place 1 and so the name `disk-1`,
         // which resolves to disk 1.
         std::size_t place = 0;
         for (Object& object : objects)
           object.Strid = u"disk-" + Common::ToDecimalText(++place);
       },
       u"Disk Manager names disk 2 'disk-1', and then takes 'disk-1' for disk 1."},
      {"disk 2 alone by a name that resolves to disk 1",
       [](Objects& objects) {
         // A call that lists several disks keeps the proper names. The expected refusal thus also
         // shows that the name of disk 2 comes from a call for that disk alone.
         if (objects.size() == 1)
           objects.front().Strid = u"disk-1-alias";
       },
       u"Disk Manager names disk 2 'disk-1-alias', and then takes 'disk-1-alias' for disk 1."},
      {"disk 2 alone by a name that resolves to nothing",
       [](Objects& objects) {
         if (objects.size() == 1)
           objects.front().Strid = u"lost";
       },
       u"Disk Manager names disk 2 'lost', and then finds no disk of 'lost'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LayoutFixture layout{
        {{.Strid = u"disk-1", .Size = 100 * MiB}, {.Strid = u"disk-2", .Size = 100 * MiB}}};
    // The disk manager names each disk as it would, and then as the case has it; it takes
    // "disk-1-alias" for disk 1.
    layout.Service.Handle(
        DiskManager::GenerateStrids, [&](const std::shared_ptr<View>&, Objects& objects) {
          for (Object& object : objects)
            object.Strid = u"disk-" + Common::ToDecimalText(object.ID.value_or(0));
          c.Generate(objects);
        });
    layout.Service.Handle(DiskManager::ResolveStrids,
                          [](const std::shared_ptr<View>&, Objects& objects) {
                            // `lost` fits neither branch and gets no ID here, which is what the
                            // last case needs for its "finds no disk".
                            for (Object& object : objects) {
                              if (object.Strid == u"disk-1" || object.Strid == u"disk-1-alias")
                                object.ID = 1;
                              else if (object.Strid == u"disk-2")
                                object.ID = 2;
                            }
                          });
    const TargetStridHelper helper(layout.DiskManager, layout.View);
    std::u16string strid;
    if (c.Text.empty()) {
      ASSERT_TRUE(GetGroupDiskStrid(helper, 1, strid));
      EXPECT_EQ(strid, u"disk-2");
      continue;
    }
    const Common::Error failure = ErrorOf([&] { GetGroupDiskStrid(helper, 1, strid); });
    EXPECT_EQ(failure.GetCode(), Code::Contradiction) << failure;
    EXPECT_THAT(Common::Utf16ToUtf8(failure.GetText()), HasSubstr(Common::Utf16ToUtf8(c.Text)));
  }
}

}  // namespace
}  // namespace DiskManagement
