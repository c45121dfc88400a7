/*
 * Checks get node_children, which lists what lies right below one node of the catalog tree, chosen
 * by tree type, vault or node ID. The fixture puts a folder with a file and a second file into the
 * vault of a ServedCatalog. The tests compare the raw name and ID of each child, then look at the
 * recorded tree queries to see what was handed to the service, or that nothing was asked when the
 * options are refused.
 */
#include "tests/cli/nodes/served_catalog.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using Text = std::u16string;

// The two views differ only after the colon, just as their keys share the local ID and differ in
// type. The ID is what tells the two rows named All vaults apart.
constexpr std::string_view MachineViewAllId =
    "RjNFNDZCRUYtQTAxNi00ODI2LUI3NTMtRDZBNUNDMDVENjc1:bW1zOjpjYXRhbG9nOjp2aWV3X2FsbA==";
constexpr std::string_view ServerViewAllId =
    "RjNFNDZCRUYtQTAxNi00ODI2LUI3NTMtRDZBNUNDMDVENjc1:aG1zOjpjYXRhbG9nOjp2aWV3X2FsbA==";
constexpr std::string_view MachineVaultId = "L3Nydi92YXVsdA==:bW1zOjpjYXRhbG9nOjp2YXVsdA==";
constexpr std::string_view ServerVaultId = "L3Nydi92YXVsdA==:aG1zOjpjYXRhbG9nOjp2YXVsdA==";
/// {"d", "mms::catalog::dïr"}, the type written in UTF-8.
constexpr std::string_view FolderId = "ZA==:bW1zOjpjYXRhbG9nOjpkw69y";

class GetNodeChildren : public CliTest {
protected:
  GetNodeChildren() {
    // The folder's key is passed on as the parent of the report, which therefore lies one level
    // deeper and is missing when the vault itself is listed.
    const auto folder = Catalog.AddItem(Catalog.MachineVault, {u"d", "mms::catalog::dïr"}, u"docs");
    Catalog.AddItem(folder, {u"r", "mms::catalog::item"}, u"report.txt");
    Catalog.AddItem(Catalog.MachineVault, {u"é", "mms::catalog::item"}, u"été.txt");
    // The service sends an error in place of a vault that it may not show. It is listed nowhere,
    // as a listing would fail on it.
    Catalog.Tree.Add({u"elsewhere", "test"}, {u"/srv/locked", "mms::catalog::vault"}, u"locked",
                     Por::Composite{{"ErrorItemInfo", Common::Error(0x40005, u"Access denied.")}});
  }

  ServedCatalog Catalog{Service, Model};
};

TEST_F(GetNodeChildren, ListsTheChildrenOfTheNodeThatTheOptionsName) {
  // Without options the two views at the root are listed. CATALOG in capitals is taken like
  // catalog, and an ID alone opens its node without a tree type or vault.
  const struct {
    std::string Options;
    std::string Out;
  } cases[] = {
      {"", "All vaults\t" + std::string(MachineViewAllId) + "\nAll vaults\t" +
               std::string(ServerViewAllId) + "\n"},
      {"--tree_type=CATALOG --loc=/srv/vault",
       "docs\t" + std::string(FolderId) + "\nété.txt\tw6k=:bW1zOjpjYXRhbG9nOjppdGVt\n"},
      // Only the first node opens; the vault is the one that they are in.
      {"--tree_type=catalog --loc=/srv/vault --node_id=" + std::string(FolderId) + "," +
           std::string(MachineVaultId),
       "report.txt\tcg==:bW1zOjpjYXRhbG9nOjppdGVt\n"},
      // The management server's catalog needs no vault.
      {"--tree_type=catalog --service=hms", "vault\t" + std::string(ServerVaultId) + "\n"},
      {"--node_id=" + std::string(MachineViewAllId),
       "vault\t" + std::string(MachineVaultId) + "\n"},
  };
  for (const auto& [options, out] : cases) {
    const auto run = Halvcmd("get node_children --output=raw " + options);
    EXPECT_THAT(run, Succeeded()) << options;
    EXPECT_EQ(run.Out, out) << options;
  }
}

TEST_F(GetNodeChildren, HandsTheVaultsCredentialsAndTheProjectionToTheService) {
  ASSERT_THAT(Halvcmd("get node_children --tree_type=catalog --loc=/srv/vault "
                      "--credentials=ann,vault-pw --projection=catalog::volumes"),
              Succeeded());

  // The last query is looked at, the one for the children. The tree may be asked for the node
  // before that.
  const Por::Unit context = Catalog.Tree.GetQueries().back().Context;
  EXPECT_EQ(context.Get<Text>("AccessToken.UserName"), u"ann");
  EXPECT_EQ(context.Get<Text>("AccessToken.Password"), u"vault-pw");
  EXPECT_EQ(context.Get<Text>("TreeProjection"), u"catalog::volumes");
}

TEST_F(GetNodeChildren, RefusesOptionsThatDoNotNameOneNodeBeforeAsking) {
  // The second case shows that resources is the tree taken when none is named, and that it has no
  // use for a vault. An empty ID has a code of its own, apart from abc: and ZA==, which do not
  // have both parts around the colon.
  const struct {
    std::string_view Options;
    Common::ErrorCode Code;
    std::string_view Text;
  } cases[] = {
      {"--tree_type=recover", 0x151201E, "Value 'recover' is invalid for parameter 'tree_type'."},
      {"--loc=/srv/vault", 0x1510044, "Parameters 'loc, tree_type=resources' are incompatible."},
      {"--tree_type=catalog", 0x1510038, "Parameter 'loc' is not provided."},
      {"--node_id=abc:", 0x151201E, "Value 'abc:' is invalid for parameter 'node_id'."},
      {"--node_id=", 0x1510042, "Value of parameter 'node_id' is empty."},
      {"--node_id=ZA==", 0x151201E, "Value 'ZA==' is invalid for parameter 'node_id'."},
      {"--vault_id=0F1E2D3C-4B5A-4968-8776-655443322110", 0x1510050, "vault_id"},
  };
  for (const auto& [options, code, text] : cases)
    EXPECT_THAT(Halvcmd("get node_children " + std::string(options)), FailedWith(code, text))
        << options;
  // None of the refused lines led to a query.
  EXPECT_TRUE(Catalog.Tree.GetQueries().empty());
}

TEST_F(GetNodeChildren, FailsForANodeThatTheServiceMayNotShow) {
  const auto run = Halvcmd("get node_children --tree_type=catalog --loc=/srv/locked");

  EXPECT_THAT(run, FailedWith(0x151202C, "Credentials are required to access the node."));
  // The same run is matched twice, as it reports both the command's own error and the service's
  // error behind it.
  EXPECT_THAT(run, FailedWith(0x40005, "Access denied."));
  EXPECT_EQ(run.Out, "");
}

}  // namespace
}  // namespace Testing
