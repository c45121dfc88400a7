#include "base/common/text_conversion.h"
#include "data/strings/obscurer.h"
#include "interfaces/location.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using namespace LocationManagement;

class CreateVault : public CliTest {
protected:
  CreateVault() { Service.Succeed(LocationManager::AddLocation); }
};

TEST_F(CreateVault, APersonalVaultNeedsOnlyANameAndAPath) {
  const auto run = Halvcmd("create vault --name=offsite --path=/srv --encryption=none");

  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "");
  const auto [vault, password, path] = Service.GetCalls(LocationManager::AddLocation).at(0);
  EXPECT_EQ(
      vault,
      (LocationSettings{
          .Name = u"offsite", .StorageUri = u"/srv", .CompressionLevel = 3, .LocationVersion = 2}));
  EXPECT_EQ(password, u"");
}

TEST_F(CreateVault, SendsEveryOptionAndTheRevealedKey) {
  const std::string key = Common::Utf16ToUtf8(Serialization::Obscure(u"s3cret"));

  EXPECT_THAT(Halvcmd("create vault --service=hms --name=main '--comments=for all' --hsn=node "
                      "--path=smb://nas/v --credentials=ann,pw --db_path=/db --dedup "
                      "--encryption=AES192 --tape_drives=d1,d2 --tape_library=lib --tape_pool=pool "
                      "--cataloging=full --password=" +
                      key + ",encrypted"),
              Succeeded());

  const auto [vault, password, path] = Service.GetCalls(LocationManager::AddLocation).at(0);
  EXPECT_EQ(vault, (LocationSettings{.Name = u"main",
                                     .Description = u"for all",
                                     .StorageUri = u"smb://nas/v",
                                     .StorageCredentials = {u"ann", u"pw"},
                                     .EnableDeduplication = true,
                                     .Encryption = 2,
                                     .IsCentralized = true,
                                     .RemovableSettings = {.AssignedDrives = {u"d1", u"d2"},
                                                           .MediaPoolID = u"pool",
                                                           .LibraryID = u"lib"},
                                     .IndexDatabaseUri = u"/db",
                                     .CatalogOptions = 1}));
  EXPECT_EQ(password, u"s3cret");
}

TEST_F(CreateVault, SendsNothingWhenItsOptionsOrItsTargetAreWrong) {
  const std::tuple<std::string, Common::ErrorCode, const char*> cases[] = {
      {"", 0x1512010, "Parameter 'name' is not defined."},
      {"--name=v --path=", 0x1510042, "Value of parameter 'path' is empty."},
      {"--name=v --path=/v --encryption=aes256", 0x1512010, "Parameter 'password' is not defined."},
      {"--name=v --path=/v --db_path=/db", 0x1510019, "'db_path' requires parameter 'hsn'"},
      {"--name=v --path=/v --dedup", 0x1510019, "'dedup' requires parameter 'hsn'"},
      {"--name=v --path=/v --dedup --hsn=", 0x1510042, "Value of parameter 'hsn' is empty."},
      {"--name=v --path=/v --account=ann", 0x1510050, "'account'"},
      {"--name=v --path=/v --hsn=node", 0x1510019, "cannot create a centralized vault"},
      {"--name=v --path=/v --service=hms", 0x1510019, "cannot keep a personal vault"},
  };
  for (const auto& [options, code, text] : cases)
    EXPECT_THAT(Halvcmd("create vault " + options), FailedWith(code, text)) << options;
  EXPECT_TRUE(Service.GetMessages().empty());
}

TEST_F(CreateVault, RefusesAVaultMadeAtAnotherPath) {
  // The path answered names the vault made: the one asked, as a path, or none at all. On Linux a
  // run of separators is one, and a backslash is a letter of a name.
  const struct {
    const char* Asked;
    const char16_t* Answered;
    bool Refused;
  } cases[] = {
      {"/srv/offsite", u"", false},
      {"/srv/offsite", u"/srv/offsite", false},
      {"/srv/offsite", u"/srv/offsite/", false},
      {"/srv//offsite", u"/srv/offsite", false},
      {"/srv/offsite/", u"/srv//offsite//", false},
      {"/srv/offsite", u"/srv/backups", true},
      {"/srv/offsite", u"/srv/Offsite", true},
      {"/srv/offsite", u"/srv/offsite/v", true},
      {"/srv/offsite", u"/srv/offsite\\", true},
      {"/srv/offsite", u"/srv\\offsite", true},
  };
  for (const auto& [asked, answered, refused] : cases) {
    const std::string shown = std::string(asked) + " -> " + Common::Utf16ToUtf8(answered);
    Service.Handle(LocationManager::AddLocation,
                   [answered](const auto&, const auto&, std::u16string& path) { path = answered; });
    const auto run = Halvcmd("create vault --name=offsite --path=" + std::string(asked));
    if (refused) {
      EXPECT_THAT(run,
                  FailedWith(0x1512083, "The vault was to be created at '" + std::string(asked) +
                                            "', but the service answered with the vault at '" +
                                            Common::Utf16ToUtf8(answered) + "'."))
          << shown;
    } else {
      EXPECT_THAT(run, Succeeded()) << shown;
    }
  }
}

TEST_F(CreateVault, FailsWithTheServicesError) {
  Service.Fail(LocationManager::AddLocation, 0x40011);
  EXPECT_THAT(Halvcmd("create vault --name=v --path=/v"), FailedWith(0x40011));
}

}  // namespace
}  // namespace Testing
