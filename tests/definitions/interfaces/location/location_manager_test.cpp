#include <gtest/gtest.h>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "interfaces/location.h"
#include "requests/binding/error_codes.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace LocationManagement {
namespace {

using namespace LocationManager;
using Testing::IsTrait;
using Testing::Packet;

const AccessManagement::Logon Account{u"bob", u"pw"};

TEST(LocationManager, SendsAFilterWithItsEnumerationsAndOptionals) {
  GetLocationsOptions options{.IncludeInfo = true};
  options.Filter.Kinds = {LocationKind::SFTP_LOCATION, LocationKind::HSZ_LOCATION};
  options.Filter.Paging = PagingOptions{.Limit = 50, .After = "p1"};
  std::vector<Location> locations;

  const auto request = MakeGetLocationsRequest({u"/a"}, options, locations);

  EXPECT_EQ(
      request->WriteRequestPacket(),
      Packet("<request_LocationManager_GetLocations>"
             "<locationsPaths><vector><item>/a</item></vector></locationsPaths>"
             "<options><IncludeInfo>1</IncludeInfo><IncludeSettings>0</IncludeSettings>"
             "<IncludeStats>0</IncludeStats><Filter version=\"12\"><Kinds><vector>"
             "<item><LocationKind>SFTP_LOCATION</LocationKind></item>"
             "<item><LocationKind>HSZ_LOCATION</LocationKind></item></vector></Kinds>"
             "<Names><vector></vector></Names><IsCentralized>"
             "<CentralizedCriteria>ALL_LOCATIONS</CentralizedCriteria></IsCentralized>"
             "<IDs><vector></vector></IDs>"
             "<Sorting><optional_type><is_null>1</is_null></optional_type></Sorting>"
             "<Paging><optional_type><is_null>0</is_null>"
             "<value><Limit>50</Limit><Before></Before><After>p1</After>" +
             IsTrait("LocationManagement::PagingOptions") + "</value></optional_type></Paging>" +
             IsTrait("LocationManagement::LocationFilter") +
             "</Filter></options><locations><vector></vector></locations>"
             "</request_LocationManager_GetLocations>"));
}

TEST(LocationManager, SendsNewSettingsWithTheirDefaultsAndObscuresOnlyTheSecret) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcDEF");
  const LocationSettings settings{.Name = u"offsite", .StorageCredentials = Account};
  std::u16string path;

  const auto request = MakeAddLocationRequest(settings, u"secret", path);

  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_LocationManager_AddLocation><location><Name>offsite</Name>"
                   "<Description></Description><StorageUri></StorageUri><DatabaseUri></DatabaseUri>"
                   "<StorageCredentials version=\"1\">"
                   "<UserName>bob</UserName><Password>pw</Password>" +
                   IsTrait("AccessManagement::Logon") +
                   "</StorageCredentials><CompressionLevel>3</CompressionLevel>"
                   "<EnableDeduplication>0</EnableDeduplication><Encryption>0</Encryption>"
                   "<IsCentralized>0</IsCentralized><LocationVersion><optional_type>"
                   "<is_null>0</is_null><value>2</value></optional_type></LocationVersion>"
                   "<RemovableSettings version=\"12\"><Behavior>0</Behavior>"
                   "<AssignedDrives><vector></vector></AssignedDrives>"
                   "<MediaPoolID></MediaPoolID><LibraryID></LibraryID>" +
                   IsTrait("LocationManagement::RemovableLocationSettings") +
                   "</RemovableSettings><IndexDatabaseUri></IndexDatabaseUri>"
                   "<CatalogDatabaseUri></CatalogDatabaseUri><CatalogOptions>0</CatalogOptions>"
                   "<CatalogAgentID></CatalogAgentID></location><encryptionPassword>"
                   "cqzmownK6b+3hv7EyLdnD+2Hs1D6j3NS7CKdTsfjQHHdiw==</encryptionPassword>"
                   "<locationPath></locationPath></request_LocationManager_AddLocation>"));
}

TEST(LocationManager, FindsALocationInAReplyWithMissingAndUnknownFields) {
  Location found;
  const auto request = MakeFindLocationRequest(u"/srv/a", Account, true, found);
  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_LocationManager_FindLocation><uri>/srv/a</uri><storageCredentials>"
                   "<UserName>bob</UserName><Password>pw</Password></storageCredentials>"
                   "<tryToConnect>1</tryToConnect></request_LocationManager_FindLocation>"));

  const auto outcome = request->ReadReplyPacket(
      Packet("<reply_LocationManager_FindLocation><result>AQ==</result><location>"
             "<LocationUri>/srv/a</LocationUri><Novelty>1</Novelty><Info version=\"12\">"
             "<Kind><LocationKind>TAPE_LOCATION</LocationKind></Kind>"
             "<Owner version=\"3\"><Name>root</Name><HasAdminPrivileges><optional_type>"
             "<is_null>0</is_null><value>0</value></optional_type></HasAdminPrivileges></Owner>"
             "</Info><Settings><Name>a</Name><IsCentralized>1</IsCentralized></Settings>"
             "<Stats><Capacity><optional_type><is_null>1</is_null></optional_type></Capacity>"
             "<FreeSpace><optional_type><is_null>0</is_null><value>5000000000</value>"
             "</optional_type></FreeSpace></Stats>"
             "</location></reply_LocationManager_FindLocation>"));

  ASSERT_EQ(outcome.GetCode(), 0u) << outcome;
  EXPECT_EQ(found.LocationUri, u"/srv/a");
  EXPECT_EQ(found.Info.Kind, LocationKind::TAPE_LOCATION);
  EXPECT_EQ(found.Info.Owner.Name, u"root");
  EXPECT_EQ(found.Info.Owner.HasAdminPrivileges, false);
  EXPECT_EQ(found.Settings.CompressionLevel, 3u);
  EXPECT_TRUE(found.Settings.IsCentralized);
  EXPECT_EQ(found.Stats.Capacity, std::nullopt);
  EXPECT_EQ(found.Stats.FreeSpace, 5'000'000'000u);
}

std::string FindReply(std::string_view locationUri, std::string_view storageUri) {
  return Packet("<reply_LocationManager_FindLocation><result>AQ==</result><location><LocationUri>" +
                std::string(locationUri) + "</LocationUri><Settings><StorageUri>" +
                std::string(storageUri) +
                "</StorageUri></Settings></location></reply_LocationManager_FindLocation>");
}

std::string OutcomeText(const Common::Error& outcome) {
  return outcome ? Common::Utf16ToUtf8(
                       Common::Format(u"{0}: {1}", outcome.GetCode(), outcome.GetText()))
                 : "found";
}

/// The outcome of FindLocation for `asked`, answered with a location of the two URIs; asked again,
/// as a record found by its second key is, the service answers the same.
std::string FindAnswered(const std::u16string& asked, std::string_view locationUri,
                         std::string_view storageUri,
                         Binding::KeyRelation relation = Binding::KeyRelation::Same) {
  Location found;
  const auto request = MakeFindLocationRequest(asked, Account, false, found);
  request->HoldItemsAs(relation);
  Common::Error outcome = request->ReadReplyPacket(FindReply(locationUri, storageUri));
  if (outcome.GetCode() == Binding::Code::AskBackByFirstKey)
    outcome = request->ReadReplyPacket(FindReply(locationUri, storageUri));
  return OutcomeText(outcome);
}

TEST(LocationManager, FindsOnlyTheLocationOfTheUriAsked) {
  const std::string contradicted =
      "12125186: The service has answered LocationManager.FindLocation for '/srv/backups' with "
      "an item of ";
  const struct {
    std::string_view LocationUri, StorageUri;
    std::string Expected;
  } cases[] = {
      {"/srv/backups", "", "found"},
      {"/srv/backups/", "/srv/backups", "found"},
      // A managed vault is named by its storage, and keeps a URI of its own.
      {"bsp://node/vault", "/srv/backups", "found"},
      {"", "/srv/backups", "found"},
      {"/mnt/offsite", "",
       contradicted + "'/mnt/offsite', which was not asked for: it "
                      "contradicts itself, and nothing of its answer is taken."},
      {"/mnt/offsite", "/mnt/offsite", contradicted + "'/mnt/offsite', '/mnt/offsite', which"},
      {"/srv/Backups", "", contradicted + "'/srv/Backups', which"},
      {"/srv", "/srv", contradicted + "'/srv', '/srv', which"},
      // Nothing on record: what that means is the caller's to say.
      {"", "", "found"},
  };
  for (const auto& [location, storage, expected] : cases) {
    SCOPED_TRACE(std::string(location) + " " + std::string(storage));
    EXPECT_EQ(FindAnswered(u"/srv/backups", location, storage).substr(0, expected.size()),
              expected);
  }
}

TEST(LocationManager, FindsTheLocationThatHoldsAFileOnlyWhenAskedSo) {
  const std::u16string file = u"/srv/vault/Archive1.tib";
  EXPECT_EQ(FindAnswered(file, "bsp://node/vault", "/srv/vault", Binding::KeyRelation::Holding),
            "found");
  EXPECT_EQ(FindAnswered(file, "/srv/vault/", "", Binding::KeyRelation::Holding), "found");
  for (const std::string_view other : {"/srv/vault/Archive", "/srv/va", "/mnt/vault"})
    EXPECT_EQ(FindAnswered(file, other, "", Binding::KeyRelation::Holding).substr(0, 8), "12125186")
        << other;
  EXPECT_EQ(FindAnswered(file, "/srv/vault", "").substr(0, 8), "12125186");
}

TEST(LocationManager, ReplacesTheCallersPathsOnlyOnSuccess) {
  const auto reply = [](const std::string& result) {
    return Packet("<reply_LocationManager_GetLocationsUri><result>" + result +
                  "</result><locationsPaths><vector><item>/a</item><item>/b</item></vector>"
                  "</locationsPaths></reply_LocationManager_GetLocationsUri>");
  };
  std::vector<std::u16string> paths{u"old"};

  auto outcome =
      MakeGetLocationsUriRequest({}, paths)->ReadReplyPacket(reply("AREABAAAAAAAAAAAAAAA"));
  EXPECT_EQ(outcome.GetCode(), 0x40011u);
  EXPECT_EQ(paths, std::vector<std::u16string>{u"old"});

  outcome = MakeGetLocationsUriRequest({}, paths)->ReadReplyPacket(reply("AQ=="));
  EXPECT_EQ(outcome.GetCode(), 0u);
  EXPECT_EQ(paths, (std::vector<std::u16string>{u"/a", u"/b"}));
}

TEST(LocationManager, AddressesAMethodByItsIndexAndVersions) {
  CreateLocationOutputParameters output;
  const auto& descriptor = MakeCreateLocationRequest({}, output)->GetDescriptor();

  EXPECT_EQ(descriptor.ComponentId, 154u);
  EXPECT_EQ(descriptor.MethodId, 13u);
  EXPECT_EQ(descriptor.ComponentVersion, 12u);
  EXPECT_EQ(descriptor.MethodVersion, 8u);
}

}  // namespace
}  // namespace LocationManagement

namespace LocationManagement {
namespace {

TEST(LocationManager, TakesARecordFoundByItsStorageOnlyAsTheRecordOfItsOwnUri) {
  const std::string otherRecord =
      "12125186: The service has answered LocationManager.FindLocation for '/srv/backups' with the "
      "record of 'bsp://node/vault', '/srv/backups', and for 'bsp://node/vault' with ";
  const struct {
    std::string_view LocationUri, StorageUri;
    std::string Expected;
  } again[] = {
      {"bsp://node/vault", "/srv/backups", "found"},
      {"bsp://node/vault", "/srv/backups/", "found"},
      {"bsp://node/vault", "/mnt/offsite", otherRecord + "'bsp://node/vault', '/mnt/offsite':"},
      {"bsp://node/vault", "", otherRecord + "'bsp://node/vault': the two are not one record"},
      {"", "", otherRecord + "nothing:"},
      {"/srv/backups", "/srv/backups", otherRecord + "no record of it:"},
  };
  for (const auto& [location, storage, expected] : again) {
    SCOPED_TRACE(std::string(location) + " " + std::string(storage));
    Location found;
    const auto request = MakeFindLocationRequest(u"/srv/backups", Account, false, found);
    EXPECT_EQ(request->ReadReplyPacket(FindReply("bsp://node/vault", "/srv/backups")).GetCode(),
              Binding::Code::AskBackByFirstKey);
    // Asked again by the URI that a caller acts on.
    EXPECT_NE(request->WriteRequestPacket().find("<uri>bsp://node/vault</uri>"), std::string::npos);
    const std::string outcome = OutcomeText(request->ReadReplyPacket(FindReply(location, storage)));
    EXPECT_EQ(outcome.substr(0, expected.size()), expected);
    // The caller's record is the first answer, whatever came the second time.
    EXPECT_EQ(found.LocationUri, u"bsp://node/vault");
    EXPECT_EQ(found.Settings.StorageUri, u"/srv/backups");
  }
  // Without a second asking, nothing is taken.
  Location found;
  EXPECT_EQ(MakeFindLocationRequest(u"/srv/backups", Account, false, found)
                ->ReadReplyPacket(FindReply("/mnt/offsite", "/srv/backups"))
                .GetCode(),
            Binding::Code::AskBackByFirstKey);
}

TEST(LocationManager, AsksAListAgainOnlyForTheRecordsFoundByTheirStorage) {
  const auto reply = [](std::string_view items) {
    return Packet("<reply_LocationManager_GetLocations><result>AQ==</result><locations><vector>" +
                  std::string(items) +
                  "</vector></locations></reply_LocationManager_GetLocations>");
  };
  const auto item = [](std::string_view location, std::string_view storage) {
    return "<item><LocationUri>" + std::string(location) + "</LocationUri><Settings><StorageUri>" +
           std::string(storage) + "</StorageUri></Settings></item>";
  };
  std::vector<Location> locations;
  const auto request = MakeGetLocationsRequest({u"/a", u"/b"}, {}, locations);
  EXPECT_EQ(request->ReadReplyPacket(reply(item("/a", "/a") + item("id:2", "/b"))).GetCode(),
            Binding::Code::AskBackByFirstKey);
  EXPECT_NE(request->WriteRequestPacket().find(
                "<locationsPaths><vector><item>id:2</item></vector></locationsPaths>"),
            std::string::npos);
  EXPECT_EQ(OutcomeText(request->ReadReplyPacket(reply(item("id:2", "/b")))), "found");
  ASSERT_EQ(locations.size(), 2u);
  EXPECT_EQ(locations[1].LocationUri, u"id:2");

  const auto other = MakeGetLocationsRequest({u"/a", u"/b"}, {}, locations);
  EXPECT_EQ(other->ReadReplyPacket(reply(item("/a", "/a") + item("/a", "/b"))).GetCode(),
            Binding::Code::AnswerGivenTwice);
  const auto offsite = MakeGetLocationsRequest({u"/b"}, {}, locations);
  ASSERT_EQ(offsite->ReadReplyPacket(reply(item("/mnt/offsite", "/b"))).GetCode(),
            Binding::Code::AskBackByFirstKey);
  EXPECT_EQ(OutcomeText(offsite->ReadReplyPacket(reply(item("/mnt/offsite", "/mnt/offsite")))),
            "12125186: The service has answered LocationManager.GetLocations for '/b' with the "
            "record of '/mnt/offsite', '/b', and for '/mnt/offsite' with '/mnt/offsite': the two "
            "are not one record, so it contradicts itself, and nothing of its answer is taken.");
}

}  // namespace
}  // namespace LocationManagement
