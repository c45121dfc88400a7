/*
 * Checks how all machines of a service are listed: the two output forms, the filters, the paging
 * and the choice between a service's own list and a management server's central one. Each listing
 * first fetches the ids and then the instances in pages of at most 100. The fake infrastructure
 * records both kinds of call, so the tests compare the page sizes as well as the rows. The four
 * sample machines and their raw rows below are shared, and a change to one needs the same change
 * in the other.
 */
#include "interfaces/centralized_instance.h"
#include "interfaces/instance.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"

namespace Testing {
namespace {

using namespace InstanceManagement;
using Fake::NumberedGuid;
using testing::ElementsAre;
using testing::IsEmpty;

// Two parameters are called Name, and the first one is shown. A backup status of 0 is printed as
// ok.
const Instance Web{.ID = Common::MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71"),
                   .Type = 4,
                   .FullPath = u"web01",
                   .Parameters = {{u"Name", u"web01"},
                                  {u"VMHostName", u"esx1.lab"},
                                  {u"State", u"Running"},
                                  {u"OperatingSystem", u"Linux"},
                                  {u"Name", u"second name"}},
                   .BackupStatus = 0};
// The path and the Name parameter differ on purpose of the expected row: the name column shows
// WEB01, not db. It also differs from the first machine's name in letter case only, which the name
// filter relies on. Status 3 is printed as warning.
const Instance Db{.ID = Common::MakeGuid("0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D"),
                  .Type = 4,
                  .FullPath = u"db",
                  .Parameters = {{u"Name", u"WEB01"},
                                 {u"VMHostName", u"esx2.lab"},
                                 {u"State", u"Stopped"},
                                 {u"OperatingSystem", u"Windows Server 2022"}},
                  .BackupStatus = 3};
// Without parameters the name, host, state and comment stay empty, and a backup status of 5 is
// printed as an empty text too.
const Instance Bare{.ID = NumberedGuid(10), .Type = 4, .BackupStatus = 5};
// Status 4 is printed as error.
const Instance Mail{.ID = Common::MakeGuid("B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"),
                    .Type = 4,
                    .FullPath = u"mail",
                    .Parameters = {{u"Name", u"mail"},
                                   {u"VMHostName", u"esx1.lab"},
                                   {u"State", u"Suspended"},
                                   {u"OperatingSystem", u"Linux"}},
                    .BackupStatus = 4};

constexpr char WebRow[] =
    "7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71\tweb01\tesx1.lab\tok\tRunning\ttrue\tLinux\n";
constexpr char DbRow[] =
    "0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D\tWEB01\tesx2.lab\twarning\tStopped\ttrue\t"
    "Windows Server 2022\n";
// The GUID carries its number in hexadecimal, so machine 10 ends in 0A. Every column keeps its
// tab, even when it is empty.
constexpr char BareRow[] = "5E6C1A00-7D2B-4C8E-9F30-00000000000A\t\t\t\t\ttrue\t\n";
constexpr char MailRow[] =
    "B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B\tmail\tesx1.lab\terror\tSuspended\ttrue\tLinux\n";

class ListVms : public CliTest {
protected:
  // The order Web, Db, Bare, Mail is the order in which the tests expect the rows.
  void AddFour() {
    for (const Instance& machine : {Web, Db, Bare, Mail})
      Vms.Add(machine);
    // Not a machine: never listed.
    Vms.Add({.ID = NumberedGuid(99), .Type = 5, .Parameters = {{u"Name", u"esx1"}}});
  }

  // Adds the numbers from first up to first + count - 1. They must not meet the 10 and 99 that
  // AddFour uses when both are called in one test.
  void AddMachines(std::uint32_t count, std::uint32_t first = 1) {
    for (std::uint32_t number = first; number < first + count; ++number)
      Vms.Add({.ID = NumberedGuid(number), .Type = 4});
  }

  // Returns how many ids each GetList call asked for, in the order of the calls. An empty result
  // means that no page was requested.
  std::vector<std::size_t> AgentPages() {
    std::vector<std::size_t> sizes;
    for (const auto& [ids, result] : Service.GetCalls(InstanceManager::GetList))
      sizes.push_back(ids.size());
    return sizes;
  }

  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(ListVms, ShowsEachMachineInBothForms) {
  AddFour();
  const auto formatted = Halvcmd("list vms");
  EXPECT_THAT(formatted, Succeeded());
  EXPECT_EQ(formatted.Out,
            "GUID                                  Name                  Host                  "
            "Status      State                 Available for backup  Comments\n"
            "------------------------------------  --------------------  --------------------  "
            "----------  --------------------  --------------------  --------------------\n"
            "7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71  web01                 esx1.lab              "
            "ok          Running               true                  Linux\n"
            "0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D  WEB01                 esx2.lab              "
            "warning     Stopped               true                  Windows Server 2022\n"
            "5E6C1A00-7D2B-4C8E-9F30-00000000000A                                              "
            "                                  true\n"
            "B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B  mail                  esx1.lab              "
            "error       Suspended             true                  Linux\n");

  const auto raw = Halvcmd("list vms --output=raw");
  EXPECT_THAT(raw, Succeeded());
  EXPECT_EQ(raw.Out, std::string(WebRow) + DbRow + BareRow + MailRow);
  // The service is asked for type 4 without conditions, so the filtering in the next test is the
  // command's own work.
  const auto [type, conditions, ids] = Service.GetCalls(InstanceManager::GetInstancesOfType).at(0);
  EXPECT_EQ(type, 4u);
  EXPECT_THAT(conditions, IsEmpty());
}

// A value has to match as a whole but in any letter case: Web01 finds web01 and WEB01, while web
// finds nothing. Values separated by commas are alternatives, whereas separate options must all
// hold. ALL and an empty value keep every machine. A GUID is compared as text, so one in braces
// finds nothing.
TEST_F(ListVms, KeepsOnlyTheMachinesThatPassEveryFilter) {
  AddFour();
  const std::pair<const char*, std::string> cases[] = {
      {"--filter_name=Web01", std::string(WebRow) + DbRow},
      {"--filter_name=web", ""},
      {"--filter_name=ALL", std::string(WebRow) + DbRow + BareRow + MailRow},
      {"--filter_status=warning,error", std::string(DbRow) + MailRow},
      {"--filter_host=esx1.lab --filter_state=suspended", MailRow},
      {"--filter_guid=0c9b8a7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d", DbRow},
      {"--filter_guid={0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D}", ""},
      {"--filter_available_for_backup=false", ""},
      {"--filter_available_for_backup=true --filter_status=ok", WebRow},
      {"--filter_name=", std::string(WebRow) + DbRow + BareRow + MailRow},
  };
  for (const auto& [filter, rows] : cases) {
    const auto run = Halvcmd(std::string("list vms --output=raw ") + filter);
    EXPECT_THAT(run, Succeeded()) << filter;
    EXPECT_EQ(run.Out, rows) << filter;
  }
}

TEST_F(ListVms, PagesThroughEveryMachineInTheServicesOrder) {
  AddMachines(250);
  const auto run = Halvcmd("list vms --output=raw");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 250);
  EXPECT_TRUE(run.Out.starts_with("5E6C1A00-7D2B-4C8E-9F30-000000000001\t"));
  // The last machine is number 250, which is FA in hexadecimal.
  EXPECT_TRUE(run.Out.ends_with("5E6C1A00-7D2B-4C8E-9F30-0000000000FA\t\t\tok\t\ttrue\t\n"));
  // The 250 machines make two full pages and a rest of 50, while the ids were fetched just once.
  EXPECT_THAT(AgentPages(), ElementsAre(100, 100, 50));
  EXPECT_EQ(Service.GetCalls(InstanceManager::GetInstancesOfType).size(), 1u);
}

TEST_F(ListVms, GoesOnPastAPageWhoseMachinesAreGone) {
  // These ids are still listed but no longer have an instance, so the whole first page comes back
  // without a machine. A listing that took an empty page for the end would miss the two machines
  // that follow.
  for (std::uint32_t number = 1; number <= 100; ++number)
    Vms.AddVanished(NumberedGuid(1000 + number), 4);
  Vms.Add(Web);
  Vms.AddVanished(NumberedGuid(2000), 4);
  Vms.Add(Mail);

  const auto run = Halvcmd("list vms --output=raw");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, std::string(WebRow) + MailRow);
  // The 103 ids are paged before anyone knows which are gone: 100, then 3.
  EXPECT_THAT(AgentPages(), ElementsAre(100, 3));
}

TEST_F(ListVms, AsksAManagementServerForItsCentralList) {
  AddFour();
  // With the four from AddFour this makes 250 machines again. Starting at 1000 keeps the numbers
  // apart from theirs.
  AddMachines(246, 1000);
  const auto run = Halvcmd("list vms --output=raw --service=hms");
  EXPECT_THAT(run, Succeeded());
  EXPECT_TRUE(run.Out.starts_with(std::string(WebRow) + DbRow + BareRow + MailRow));
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 250);

  const auto lists = Service.GetCalls(CentralizedInstanceManager::GetInstanceIDList);
  ASSERT_EQ(lists.size(), 1u);
  // The central list is filtered by type alone, as the agent's list is.
  EXPECT_EQ(std::get<0>(lists.at(0)), (InstanceFilter{.Type = 4}));
  std::vector<std::size_t> pages;
  for (const auto& [ids, result] : Service.GetCalls(CentralizedInstanceManager::GetInstanceList))
    pages.push_back(ids.size());
  // The pages have the same sizes as for an agent, but all calls go to the centralised interface
  // and none to the other one.
  EXPECT_THAT(pages, ElementsAre(100, 100, 50));
  EXPECT_THAT(Service.GetCalls(InstanceManager::GetInstancesOfType), IsEmpty());
}

TEST_F(ListVms, PrintsNothingForNoMachineAndFailsWithTheService) {
  EXPECT_THAT(Halvcmd("list vms --output=raw"), Succeeded());
  // Without ids no page is requested at all, not even an empty one.
  EXPECT_THAT(AgentPages(), IsEmpty());

  AddFour();
  Service.Fail(InstanceManager::GetList, Common::Error(0x40011, u"The list is gone."));
  const auto failed = Halvcmd("list vms --output=raw");
  EXPECT_THAT(failed, FailedWith(0x40011, "The list is gone."));
  // The failure comes with the first page, before any row is written.
  EXPECT_EQ(failed.Out, "");

  // The runs above have already asked for instances, so the count is kept and compared instead of
  // expecting zero.
  const std::size_t asked = Service.GetCalls(InstanceManager::GetInstancesOfType).size();
  // It asks the service that it reaches for its machines, so a management server's machines
  // cannot be named: --address is an option that it does not know.
  for (const auto line : {"list vms --filter_names=web", "list vms --address=m1 --service=hms"})
    EXPECT_THAT(Halvcmd(line), FailedWith(0x1510050)) << line;
  EXPECT_EQ(Service.GetCalls(InstanceManager::GetInstancesOfType).size(), asked);
  EXPECT_THAT(Service.GetCalls(CentralizedInstanceManager::GetInstanceIDList), IsEmpty());
}

}  // namespace
}  // namespace Testing
