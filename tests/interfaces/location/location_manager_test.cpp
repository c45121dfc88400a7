#include <gtest/gtest.h>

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
  const auto request = MakeFindLocationRequest(u"/a", Account, true, found);
  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_LocationManager_FindLocation><uri>/a</uri><storageCredentials>"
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
