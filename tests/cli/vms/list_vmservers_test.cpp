/*
 * Runs "list vmservers" over a fake item tree and checks the formatted table, the raw rows, the
 * filters and a failure half way through. The fixture fills the tree before each test, and the row
 * constants spell out the raw output for that same tree, so the two have to change together.
 */
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/vms/vm_items.h"

namespace Testing {
namespace {

// Tab-separated cells: name, machines, id, type. The count comes from the AddVmOn calls of the
// fixture: two name esx, so 2 stands here.
constexpr char EsxRow[] = "esx1.lab\t2\tS-1\tstandalone\n";
constexpr char ProdRow[] = "prod\t0\tC-1\tcluster\n";
// A folder has no type, yet the tab before its empty cell stays in raw output.
constexpr char FolderRow[] = "templates\t1\tF-1\t\n";

class ListVmServers : public CliTest {
protected:
  ListVmServers() {
    const auto esx = Fake::AddVmServer(Tree, u"S-1", u"esx1.lab");
    Fake::AddVmCluster(Tree, u"C-1", u"prod");
    const auto folder = Fake::AddVmHostFolder(Tree, u"F-1", u"templates");
    Fake::AddVmOn(Tree, esx, u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"web");
    Fake::AddVmOn(Tree, esx, u"0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D", u"db");
    Fake::AddVmOn(Tree, folder, u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"template");
  }

  Fake::ItemTree Tree{Model};
};

TEST_F(ListVmServers, ShowsEveryChildOfTheHostsWithItsMachinesInBothForms) {
  const auto formatted = Halvcmd("list vmservers");
  EXPECT_THAT(formatted, Succeeded());
  EXPECT_EQ(
      formatted.Out,
      "Name                  Machines              GUID                                  Type\n"
      "--------------------  --------------------  ------------------------------------  "
      "--------------------\n"
      "esx1.lab              2                     S-1                                   "
      "standalone\n"
      "prod                  0                     C-1                                   "
      "cluster\n"
      "templates             1                     F-1\n");

  const auto raw = Halvcmd("list vmservers --output=raw --service=hms");
  EXPECT_THAT(raw, Succeeded());
  EXPECT_EQ(raw.Out, std::string(EsxRow) + ProdRow + FolderRow);

  // The children of the hosts and clusters, in the tree of existing machines; then of each row.
  const auto queries = Tree.GetQueries();
  // Stops the test here, since at(0) below needs at least one query.
  ASSERT_FALSE(queries.empty());
  const auto& first = queries.at(0);
  EXPECT_EQ(first.Wants, Fake::ItemQuery::Kind::Children);
  EXPECT_EQ(first.Keys.at(0).GetLocalID(), Fake::HostsAndClusters().GetLocalID());
  EXPECT_EQ(first.Keys.at(0).GetItemType(), Fake::HostsAndClusters().GetItemType());
  EXPECT_EQ(Gtob::Gxt::GetProjectionTag(first.Keys.at(0)), "gct::vms::existing");
}

TEST_F(ListVmServers, KeepsOnlyTheRowsThatPassEveryFilter) {
  // Names and ids match in either letter case but only as a whole: ESX1.LAB finds esx1.lab, esx1
  // finds nothing. A list of types passes a row that has one of them. No match is still a success
  // with empty output, as for folder, whose row has an empty type cell.
  const std::pair<const char*, std::string> cases[] = {
      {"--filter_type=cluster", ProdRow},
      {"--filter_type=standalone,cluster", std::string(EsxRow) + ProdRow},
      {"--filter_machines=0", ProdRow},
      {"--filter_name=ESX1.LAB", EsxRow},
      {"--filter_name=esx1", ""},
      {"--filter_guid=s-1 --filter_type=All", EsxRow},
      {"--filter_type=folder", ""},
  };
  for (const auto& [filter, rows] : cases) {
    const auto run = Halvcmd(std::string("list vmservers --output=raw ") + filter);
    EXPECT_THAT(run, Succeeded()) << filter;
    EXPECT_EQ(run.Out, rows) << filter;
  }
}

TEST_F(ListVmServers, EndsWhenAServerCannotBeCounted) {
  // The refused cluster is the second row, so the row of esx1.lab is already printed and stays in
  // the output, while templates is never reached.
  Tree.Refuse({u"C-1", "mms::vm::cluster"}, Common::Error(0x40011, u"The cluster is gone."));
  const auto run = Halvcmd("list vmservers --output=raw");
  EXPECT_THAT(run, FailedWith(0x40011, "The cluster is gone."));
  EXPECT_EQ(run.Out, EsxRow);
}

}  // namespace
}  // namespace Testing
