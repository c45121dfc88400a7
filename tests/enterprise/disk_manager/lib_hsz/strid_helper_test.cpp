/*
 * Checks how a strid is matched against candidate texts, by the text itself or by the ID that the
 * disk manager resolves it to. Each test gives the layout fixture its own ResolveStrids handler,
 * calls FindSameObject through a TargetStridHelper and counts the requests made. One match gives
 * its index, none gives nothing, and several are an error.
 */
#include "enterprise/disk_manager/lib_hsz/strid_helper.h"

#include <map>

#include <gmock/gmock.h>

#include "enterprise/disk_manager/lib_hsz/error_codes.h"
#include "tests/enterprise/disk_manager/lib_hsz/layout_fixture.h"
#include "tests/support/errors.h"

namespace DiskManagement {
namespace {

using Testing::ErrorOf;
using Testing::LayoutFixture;
using Testing::MiB;

TEST(FindSameObject, TakesOneCandidateThatNamesTheObjectOrNone) {
  using Ids = std::map<std::u16string, std::uint32_t>;
  const struct {
    const char* Name;
    std::u16string Strid;
    std::vector<std::u16string> Candidates;
    /// What the disk manager resolves; the other texts it leaves without an ID.
    Ids Resolved;
    // The index into Candidates, with the empty ones counted too.
    std::optional<std::size_t> Found;
    // How many ResolveStrids requests are expected. None is needed when no candidate is left that
    // is neither empty nor the strid's own text.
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
    // Built anew for each case, so the count of requests starts at zero.
    LayoutFixture layout{{{.Strid = u"disk-1", .Size = 100 * MiB}}};
    layout.Service.Handle(
        DiskManager::ResolveStrids, [&](const std::shared_ptr<View>&, std::list<Object>& objects) {
          for (Object& object : objects) {
            // A text missing from the map keeps the ID it came with. In the third case "a" and "c"
            // both get 1 and "b" gets 2, so the match is "c", at index 1.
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
                          // With the same ID for every object, all three candidates match,
                          // whatever their texts.
                          for (Object& object : objects)
                            object.ID = 7;
                        });
  const TargetStridHelper helper(layout.DiskManager, layout.View);
  // The text itself is no better a match than another that the disk manager takes for it.
  const std::vector<std::u16string> three{u"c", u"a", u"b"};
  Common::Error failure = ErrorOf([&] { FindSameObject(helper, u"a", three); });
  EXPECT_EQ(failure.GetCode(), Code::SameObject) << failure;
  // The message names the candidates in the order given, with the equal text among them.
  EXPECT_EQ(failure.GetText(),
            u"Disk Manager finds the object 'a' in more than one place: 'c', 'a', 'b'.");
  const std::vector<std::u16string> twice{u"a", u"a"};
  failure = ErrorOf([&] { FindSameObject(helper, u"a", twice); });
  EXPECT_EQ(failure.GetCode(), Code::SameObject) << failure;
  // The count is still the one from the first call: two candidates with the strid's own text are
  // refused without a question.
  EXPECT_EQ(layout.Service.GetCalls(DiskManager::ResolveStrids).size(), 1u);
}

}  // namespace
}  // namespace DiskManagement
