#include <gtest/gtest.h>

#include "files/uri/archive_locator.h"
#include "files/uri/online_uri.h"
#include "files/uri/uri_utility.h"
#include "tests/support/errors.h"
#include "tests/support/trace_recorder.h"

namespace Common {
namespace {

std::string KindsOf(std::u16string_view location) {
  return std::string(NamesSecureZone(location) ? "zone" : "") +
         (IsTapeLocation(location) ? "tape" : "") +
         (IsRemovableLocation(location) ? "removable" : "") +
         (IsOnlineLocation(location) ? "online" : "");
}

TEST(LocationKind, FollowsSchemeAndPath) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"velt:/hsz", "zone"},
      {u"velt:///hsz", "zone"},
      {u"velt:hsz", "zone"},
      {u"hvfs:/local?hvfs:/local?velt%3a/hsz", "zone"},
      {u"VELT:///tape", "tape"},
      {u"hvfs:/tape", "tape"},
      {u"hvfs:/removable", "removable"},
      {u"hvfs://x/online", "online"},
      {u"hvfs:/local", ""},
      {u"hvfs:/hsz", ""},
      // The zone is one vault by each of its names, in every check that asks.
      {u"velt:/hsz/", "zone"},
      {u"hsz", "zone"},
      {u"velt:/HSZ", ""},
      {u"/hsz", ""},
      {u"velt:///TAPE", ""},
      {u"velt:/online", ""},
      {u"/tape", ""},
      {u"velt:<", ""},
      {u"", ""},
  };
  for (const auto& [location, kind] : cases)
    EXPECT_EQ(KindsOf(location), kind) << Utf16ToUtf8(location);
}

// A vault's address names the zone by a zone's location or by the zone's bare name as a relative
// path, which is the name that the service also takes for it.
TEST(LocationKind, NamesTheSecureZoneByEachOfItsNames) {
  for (const std::u16string_view zone :
       {u"velt:/hsz", u"velt:///hsz", u"velt:hsz", u"hvfs:/local?velt:/hsz", u"hsz", u"hsz/",
        u"./hsz", u"x/../hsz", u"file:hsz", u"velt:hsz/", u"velt:/./hsz", u"velt:/%2E/hsz",
        u"hvfs:/local?velt:hsz/"})
    EXPECT_TRUE(NamesSecureZone(zone)) << Utf16ToUtf8(zone);
  for (const std::u16string_view other :
       {u"/hsz", u"hsz2", u"hsz/x", u"HSZ", u"h%73z", u"file:///hsz", u"velt:/hsz2", u"VELT:/HSZ",
        u"hvfs:/local?hsz", u"hsz?x", u"velt:hsz/x", u"velt://nas/hsz/",
        // An escaped separator separates nothing.
        u"velt:/hsz%2F", u"velt:/x%2F..%2Fhsz", u""})
    EXPECT_FALSE(NamesSecureZone(other)) << Utf16ToUtf8(other);
}

TEST(LocationKind, UnwrapsOnlySoDeep) {
  std::u16string location = u"velt:/hsz";
  for (int level = 0; level < 16; ++level)
    location.insert(0, u"hvfs:/local?");
  EXPECT_EQ(KindsOf(location), "zone");
  EXPECT_EQ(KindsOf(u"hvfs:/local?" + location), "");
}

TEST(ArchiveLocator, SplitsComponentsAndQuery) {
  const std::tuple<const char16_t*, std::vector<std::u16string>, Uri::QueryMap> cases[] = {
      {u"arl:/a/b/c/d/", {u"a", u"b", u"c", u"d"}, {}},
      {u"arl:/a/b/c/d/e/f#x", {u"a", u"b", u"c", u"d", u"e/f"}, {}},
      {u"arl://%41", {u"", u"%41"}, {}},
      {u"arl:/a#b?x=1&x=2#frag", {u"a#b"}, {{u"x", u"1"}}},
      {u"arl:/a?x%3d%2541%26y=%4", {u"a"}, {{u"x", u"A"}, {u"y", u"%4"}}},
      {u"arl:", {}, {}},
      {u"ARL:/a", {}, {}},
      {u"x#arl:/a", {}, {}},
  };
  for (const auto& [text, components, query] : cases) {
    const ArchiveLocator locator = ParseArchiveLocator(text);
    EXPECT_EQ(locator.Components, components) << Utf16ToUtf8(text);
    EXPECT_EQ(locator.Query, query) << Utf16ToUtf8(text);
  }
  EXPECT_EQ(ParseArchiveLocator(u"arl:/a/b/c/d").GetFourthComponent(), u"d");
  EXPECT_EQ(ParseArchiveLocator(u"arl:/a/b/c").GetFourthComponent(), u"");
}

TEST(ArchiveLocator, TracesABadQueryAndKeepsTheRest) {
  const Testing::TraceRecorder trace;
  const ArchiveLocator locator = ParseArchiveLocator(u"arl:/a?n=1&x=%25zz");
  EXPECT_EQ(locator.ComponentCount(), 1u);
  EXPECT_EQ(locator.Query, (Uri::QueryMap{{u"n", u"1"}}));
  EXPECT_EQ(trace.Lines().size(), 1u);
}

TEST(OnlineUri, CarriesTheSettingsInItsQuery) {
  using namespace OnlineUri;
  EXPECT_EQ(MakeStorageUri({u"Cloud"}), u"hvfs:/online?provider%3dCloud");
  EXPECT_EQ(MakeStorageUri({u"Cloud", u"a&b"}),
            u"hvfs:/online?provider%3dCloud%26storage%3da%2526b");

  EXPECT_EQ(AddAccount(u"hvfs:/online?storage%3da%2526b", {u"ann", -2}),
            u"hvfs:/online?account%3dann%26authProtoVersion%3d-2%26storage%3da%2526b");
  constexpr std::u16string_view Known = u"hvfs:/online?account=ann&authProtoVersion=1";
  EXPECT_EQ(AddAccount(Known, {u"bob", 2}), u"hvfs:/online?account%3dbob%26authProtoVersion%3d1");
  EXPECT_EQ(AddAccount(Known, {}), u"hvfs:/online?account%3dann");
  EXPECT_ERROR(0x260001, AddAccount(u"", {}));
}

}  // namespace
}  // namespace Common
