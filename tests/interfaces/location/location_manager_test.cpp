#include <gtest/gtest.h>

#include "core/common/format.h"
#include "core/common/text_conversion.h"
#include "interfaces/location.h"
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

/// The outcome of FindLocation for `asked`, answered with a location of the two URIs.
std::string FindAnswered(const std::u16string& asked, std::string_view locationUri,
                         std::string_view storageUri,
                         Binding::KeyRelation relation = Binding::KeyRelation::Same) {
  Location found;
  const auto request = MakeFindLocationRequest(asked, Account, false, found);
  request->HoldItemsAs(relation);
  const Common::Error outcome = request->ReadReplyPacket(Packet(
      "<reply_LocationManager_FindLocation><result>AQ==</result><location><LocationUri>" +
      std::string(locationUri) + "</LocationUri><Settings><StorageUri>" + std::string(storageUri) +
      "</StorageUri></Settings></location>"
      "</reply_LocationManager_FindLocation>"));
  return outcome ? Common::Utf16ToUtf8(
                       Common::Format(u"{0}: {1}", outcome.GetCode(), outcome.GetText()))
                 : "found";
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
  const auto descriptor = MakeCreateLocationRequest({}, output)->GetDescriptor();

  EXPECT_EQ(descriptor.ComponentId, 154u);
  EXPECT_EQ(descriptor.MethodId, 13u);
  EXPECT_EQ(descriptor.ComponentVersion, 12u);
  EXPECT_EQ(descriptor.MethodVersion, 8u);
}

}  // namespace
}  // namespace LocationManagement
