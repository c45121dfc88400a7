
#include "framework/options/location_kind.h"
#include "framework/options/staging_option.h"
#include "interfaces/file.h"
#include "tests/framework/options/read_options.h"
#include "tests/support/command_line/stubbed_target.h"

namespace CommandLine {
namespace {

using namespace Testing;
using AccessManagement::Logon;
using LocationManagement::LocationKind;

TEST(LocationKinds, FollowFromTheText) {
  const std::vector<std::u16string> locationsOfKind[] = {
      {u"velt:/other", u"hvfs:/other", u"arl:/1/2"},
      {u"/srv/backups", u"backups", u"file:///srv", u"hvfs:/local", u"hvfs:/local?/srv", u"/hsz",
       u"hvfs:/local?/hsz", u"hsz2", u"http://host/x", u"ONLINE://", u""},
      {u"smb://host/share", u"file://host/share", u"\\\\host\\share", u"hvfs:/smb"},
      {u"ftp://host/x", u"aftp://host/x", u"hvfs:/ftp", u"hvfs:/aftp"},
      {u"sftp://host/x", u"hvfs:/sftp"},
      {u"velt:/cd"},
      {u"velt:/tape", u"velt:///tape?%zz", u"hvfs:/tape/1"},
      {u"bsp://node/vault"},
      {u"velt:/hsz", u"hvfs:/local?velt:/hsz", u"hsz", u"hsz/", u"velt:hsz/", u"velt:/./hsz",
       u"hvfs:/local?velt:hsz/"},
      {u"hvfs:/removable", u"fd0:/", u"fd1:/"},
      {u"hvfs:/online?provider=x"},
      {u"nfs://host/export"},
  };
  for (unsigned kind = 0; kind < std::size(locationsOfKind); ++kind) {
    for (const std::u16string& location : locationsOfKind[kind]) {
      EXPECT_EQ(static_cast<unsigned>(LocationManagement::AnalyzeScheme(location)), kind)
          << Common::Utf16ToUtf8(location);
    }
  }
}

TEST(LocationOption, TakesTheSecureZonesOnlyCredentialAsItsPassword) {
  const auto logonFor = [](const std::string& location) {
    CommonLocationOption option("loc");
    Read("--loc=" + location + " --credentials=word", option);
    return option.GetLogon();
  };
  for (const char* zone : {"velt:/hsz", "velt:hsz", "velt:/hsz/", "hsz", "hvfs:/local?velt:hsz"})
    EXPECT_EQ(logonFor(zone), (Logon{u"", u"word"})) << zone;
  for (const char* other : {"velt:/HSZ", "/hsz", "hsz2", "ftp://%zz"})
    EXPECT_EQ(logonFor(other), (Logon{u"word", u""})) << other;
}

TEST(LocationOption, ResolvesOnlineStorageForAUserOrWhenAskedTo) {
  const auto uriOf = [](std::string_view line, bool creationFlag) {
    GivenOptions given(line);
    given.Environment.CreationFlag = creationFlag;
    CommonLocationOption option("loc", given);
    Consume(given, option);
    EXPECT_EQ(option.GetKind(), LocationKind::ONLINE_LOCATION);
    return Common::Utf16ToUtf8(option.GetLocation().value());
  };
  EXPECT_EQ(uriOf("--loc=online://", false), "");
  EXPECT_EQ(uriOf("--loc=online://", true), "hvfs:/online?provider%3dHalvane");
  EXPECT_EQ(uriOf("--loc=online:// --credentials=ann,pw", false),
            "hvfs:/online?account%3dann%26provider%3dHalvane");
}

TEST(LocationOption, AsksTheTargetOnlyForOnlineStorageWithoutAUser) {
  const auto uriOf = [](std::string_view line, std::vector<Stub> calls) {
    GivenOptions given(line);
    CommonLocationOption option("loc", given);
    Consume(given, option);
    StubbedTarget target(std::move(calls));
    return option.GetUri(&target);
  };
  const auto& method = FileManagement::FileManager::NormalizeUri;
  const Stub normalize = MakeStub(method, [](auto& uri, auto& normal) { normal = uri + u"#n"; });

  EXPECT_EQ(uriOf("--loc=online://", {normalize}), u"hvfs:/online?provider%3dHalvane#n");
  EXPECT_ERROR(0x40011,
               uriOf("--loc=online://", {MakeFailingStub(method, Common::Error(0x40011))}));
  EXPECT_ERROR(0, uriOf("--loc=online:// --credentials=ann", {}));
  EXPECT_EQ(uriOf("--loc=/srv", {}), u"/srv");
}

TEST(ArchiveOption, DropsOnlyAnArchivesExtension) {
  const std::pair<std::string, std::u16string> cases[] = {{"Weekly.LMBX", u"Weekly"},
                                                          {"a.lmb.lmb", u"a.lmb"},
                                                          {"a.lmb.bak", u"a.lmb.bak"},
                                                          {"a.", u"a."}};
  for (const auto& [typed, name] : cases) {
    CommonArchiveOption archive;
    Read("--loc=/srv --arc=" + typed, archive);
    EXPECT_EQ(archive.GetArchiveName(), name);
    EXPECT_EQ(archive.GetRawArchiveName(), Common::Widen(typed));
  }
}

TEST(ArchiveOption, NeedsALocationAndThenAName) {
  const auto check = [](std::string_view line) {
    CommonArchiveOption archive;
    Read(line, archive);
    ValidateArchiveOption(archive);
    EnsureArchiveNameDoesntEndWithDigit(*archive.GetArchiveName());
  };
  EXPECT_ERROR(0, check("--loc=/srv --credentials=u,p --arc=a --password=p"));
  EXPECT_ERROR(0x1510050, check("--arc=a --loc=/srv"));
  EXPECT_ERROR(0x151002A, check(""));
  EXPECT_ERROR(0x151002A, check("--loc=/srv --arc=.lmb"));
  EXPECT_ERROR(0x1510042, check("--loc= --arc=a"));
  EXPECT_ERROR(0x151202D, check("--loc=/srv --arc=a7.lmb"));
}

TEST(ArchiveOption, InTheSecureZoneNeedsNoLocation) {
  HszArchiveOption archive;
  Read("--credentials=\"zone,word\" --arc=a --password=p", archive);
  EXPECT_EQ(archive.GetLocationOption().GetUri(), u"velt:/hsz");
  EXPECT_EQ(archive.GetLocationOption().GetKind(), LocationKind::HSZ_LOCATION);
  // The zone's password is read as any other password is: with its comma in double quotes.
  EXPECT_EQ(archive.GetLocationOption().GetLogon(), (Logon{u"", u"zone,word"}));
  EXPECT_EQ(archive.GetPassword(), u"p");
}

TEST(ArchiveOption, ATargetFallsBackOnItsSource) {
  using enum SourceBasedArchiveOption::RawName;
  const auto targetOf = [](const std::string& line, SourceBasedArchiveOption::RawName mode) {
    CommonArchiveOption source;
    SourceBasedArchiveOption target(source, mode);
    Read("--loc=/a --credentials=ann --arc=one.lmb --password=p " + line, source, target);
    const LocationOption& location = target.GetLocationOption();
    return Common::Utf16ToUtf8(location.GetUri() + u' ' + location.GetLogon().UserName + u' ' +
                               *target.GetArchiveName() + u' ' + *target.GetPassword() + u' ' +
                               target.GetRawArchiveName().value_or(u"-"));
  };
  EXPECT_EQ(targetOf("", OwnOrSource), "/a ann one p one");
  EXPECT_EQ(targetOf("--target=/b", OwnOnly), "/b  one p -");
  EXPECT_EQ(targetOf("--target=/b --credentials=bob --target_arc=two.lmb --password=q", OwnOnly),
            "/b bob two q two");
}

TEST(StagingOption, MakesAStageOfEachLocation) {
  StagingOption staging;
  TextOption other("other");
  Read("--loc=/a --arc=one.lmb --loc=smb://h/b --credentials=ann,pw --arc=two --other=x", staging,
       other);
  const std::list<Gtob::Dto::Stage> expected = {{.LocationUri = u"/a",
                                                 .ArchiveName = u"one",
                                                 .ArchiveDisplayName = u"one.lmb",
                                                 .DestinationKind = 1},
                                                {.LocationUri = u"smb://h/b",
                                                 .ArchiveName = u"two",
                                                 .ArchiveDisplayName = u"two",
                                                 .LocationCredentials = {u"ann", u"pw"},
                                                 .DestinationKind = 2}};
  EXPECT_EQ(staging.GetStagingLocations(), expected);

  StagingOption nameFirst;
  EXPECT_ERROR(0x1510050, Read("--arc=one", nameFirst));
  EXPECT_TRUE(nameFirst.GetStagingLocations().empty());
}

}  // namespace
}  // namespace CommandLine
