/*
 * Checks the browser that lists a service's instances page by page, in full, or by ID. A lookup
 * first gets the IDs of a type and then the records for them, and applies the rest of the query to
 * the records it receives. The tests run against a fake service that logs its calls, so they can
 * compare what was asked for with what was given back. GetNextInstances keeps its place between
 * calls: a null result ends the sequence, and the next call starts a new one with a fresh list of
 * IDs.
 */
#include "migration/instance_browser.h"

#include <future>

#include "interfaces/centralized_instance.h"
#include "interfaces/instance.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/served_target/served_target.h"

namespace CommandLine {
namespace {

using namespace InstanceManagement;
using Fake::NumberedGuid;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr Common::Guid Web = Common::MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71");
constexpr Common::Guid Esx = Common::MakeGuid("B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B");

// Puts a fake infrastructure behind the service of the base class and a browser in front of it.
// The helpers read the service's call log, so they report what the browser requested, not what it
// returned to the test.
class Browsing : public Testing::ServedTarget {
protected:
  // IDs run from 1 to count in the order added, which is the order NumberedIds expects.
  void AddMachines(std::uint32_t count) {
    for (std::uint32_t number = 1; number <= count; ++number)
      Vms.Add({.ID = NumberedGuid(number), .Type = InstanceType::VirtualMachine});
  }

  /// Those of every page asked for, in the order asked.
  std::vector<Common::Guid> AskedIds() {
    std::vector<Common::Guid> asked;
    for (const auto& [ids, result] : Service.GetCalls(InstanceManager::GetList))
      asked.insert(asked.end(), ids.begin(), ids.end());
    return asked;
  }

  static std::vector<Common::Guid> NumberedIds(std::uint32_t count) {
    std::vector<Common::Guid> ids;
    for (std::uint32_t number = 1; number <= count; ++number)
      ids.push_back(NumberedGuid(number));
    return ids;
  }

  // Counts the IDs in each request, so instances that have vanished or fail the query still count
  // here.
  std::vector<std::size_t> PageSizes() {
    std::vector<std::size_t> sizes;
    for (const auto& [ids, result] : Service.GetCalls(InstanceManager::GetList))
      sizes.push_back(ids.size());
    return sizes;
  }

  Fake::VirtualInfrastructure Vms{Service};
  // Declared after Vms, so it is destroyed first, while the fake infrastructure and the service of
  // the base class still exist for requests on their way.
  const std::unique_ptr<InstanceBrowser> Browser = CreateInstanceBrowser(Target);
  const InstanceQuery Machines{.Type = InstanceType::VirtualMachine};
};

TEST_F(Browsing, PagesThroughEveryIdAndThenStartsAgain) {
  AddMachines(250);
  // A server among the machines: its ID must not show up in any page, as the type is already
  // applied when the IDs are listed.
  Vms.Add({.ID = Esx, .Type = InstanceType::VirtualServer});

  std::vector<std::size_t> given;
  while (const std::list<Instance>* page = Browser->GetNextInstances(Machines, 100))
    given.push_back(page->size());
  EXPECT_THAT(given, ElementsAre(100, 100, 50));
  EXPECT_THAT(PageSizes(), ElementsAre(100, 100, 50));
  // Each id is asked for once, in the order of the service's list.
  EXPECT_EQ(AskedIds(), NumberedIds(250));
  // One listing of IDs serves the whole sequence of three pages.
  ASSERT_THAT(Service.GetCalls(InstanceManager::GetInstancesOfType), SizeIs(1));
  const auto [type, conditions, ids] = Service.GetCalls(InstanceManager::GetInstancesOfType).at(0);
  EXPECT_EQ(type, 4u);
  EXPECT_THAT(conditions, IsEmpty());

  // A new sequence asks for the ids again; a page as large as what is left takes it all, and
  // holds only what passes the query.
  const InstanceQuery second{.Type = InstanceType::VirtualMachine,
                             .Requirements = {MakeStringAttributeRequirement(u"Os", u"Linux")}};
  Vms.Add({.ID = Web, .Type = 4, .Parameters = {{u"Os", u"Linux"}}});
  // The list now has 251 IDs, the 250 machines and Web, so one page covers it. All 251 records are
  // requested, and only then does the requirement on "Os" leave a single one.
  const std::list<Instance>* page = Browser->GetNextInstances(second, 251);
  ASSERT_TRUE(page);
  ASSERT_THAT(*page, SizeIs(1));
  EXPECT_EQ(page->front().ID, Web);
  // The previous page took the last ID, so this call only reports the end and does not list the
  // IDs again.
  EXPECT_FALSE(Browser->GetNextInstances(second, 251));
  EXPECT_THAT(Service.GetCalls(InstanceManager::GetInstancesOfType), SizeIs(2));
  EXPECT_THAT(PageSizes(), ElementsAre(100, 100, 50, 251));
}

TEST_F(Browsing, AsksForAnIdThatIsListedAgainOnlyWhereItFirstCame) {
  AddMachines(250);
  // The service now lists 255 IDs, 250 of them distinct. The last page asks for 50 and not 55,
  // because repeats are dropped even when the first occurrence was in an earlier page.
  for (const std::uint32_t number : {1, 250, 100, 1, 250})
    Vms.Add({.ID = NumberedGuid(number), .Type = InstanceType::VirtualMachine});

  std::size_t given = 0;
  while (const std::list<Instance>* page = Browser->GetNextInstances(Machines, 100))
    given += page->size();
  EXPECT_EQ(given, 250u);
  EXPECT_THAT(PageSizes(), ElementsAre(100, 100, 50));
  EXPECT_EQ(AskedIds(), NumberedIds(250));
}

TEST_F(Browsing, AsksForTheNextPagesBeforeGivingOneAndFailsWithAFailedPage) {
  AddMachines(1250);
  Service.Handle(InstanceManager::GetList,
                 [](const std::list<Common::Guid>& ids, std::list<Instance>& result) {
                   // The page that begins with ID 201 is the third one, so two good pages come
                   // before the failure.
                   if (ids.front() == NumberedGuid(201))
                     throw Common::Error(0x40011, u"The list is gone.");
                   for (const Common::Guid& id : ids)
                     result.push_back({.ID = id, .Type = InstanceType::VirtualMachine});
                 });
  // While the calls are held no page is answered, which makes the number of requests sent ahead
  // visible.
  Service.Hold(InstanceManager::GetList);
  // The call cannot return until its first page is answered, so it runs on another thread while
  // this one counts the requests. Release has to come before first.get(), or both threads would
  // wait forever.
  auto first =
      std::async(std::launch::async, [&] { return Browser->GetNextInstances(Machines, 100); });
  // Eight pages go out before the first is answered, in their order, and no more.
  Service.AwaitCalls(InstanceManager::GetList, 8);
  EXPECT_THAT(PageSizes(), ElementsAre(100, 100, 100, 100, 100, 100, 100, 100));
  Service.Release(InstanceManager::GetList);
  const std::list<Instance>* page = first.get();
  ASSERT_TRUE(page);
  ASSERT_THAT(*page, SizeIs(100));
  EXPECT_EQ(page->front().ID, NumberedGuid(1));
  // Giving out the first page sends no further request by itself; the ninth goes out with the next
  // call, which keeps eight pages ahead of the caller at most.
  EXPECT_THAT(PageSizes(), SizeIs(8));

  // A failed page is the error of the call that gives it, after the pages before it. The pages
  // still on their way are canceled when the browser goes.
  page = Browser->GetNextInstances(Machines, 100);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->front().ID, NumberedGuid(101));
  Service.AwaitCalls(InstanceManager::GetList, 9);
  EXPECT_THAT(PageSizes(), SizeIs(9));
  // The third page was requested long before this call, but its error is held back until its turn,
  // so the 200 instances before it are not lost.
  EXPECT_ERROR(0x40011, Browser->GetNextInstances(Machines, 100));
}

TEST_F(Browsing, GoesOnPastAPageWhoseInstancesAreGone) {
  // These IDs are listed, but no record comes back for them. They start at 1001 so that they do
  // not collide with the machines 1 to 30 added next.
  for (std::uint32_t number = 1; number <= 100; ++number)
    Vms.AddVanished(NumberedGuid(1000 + number), InstanceType::VirtualMachine);
  AddMachines(30);

  const std::list<Instance>* page = Browser->GetNextInstances(Machines, 100);
  ASSERT_TRUE(page);
  // An empty page is not the end: the pointer is set and the list is empty. A loop that stopped at
  // an empty list would miss the 30 machines that follow.
  EXPECT_THAT(*page, IsEmpty());
  page = Browser->GetNextInstances(Machines, 100);
  ASSERT_TRUE(page);
  EXPECT_THAT(*page, SizeIs(30));
  EXPECT_FALSE(Browser->GetNextInstances(Machines, 100));
}

TEST_F(Browsing, AsksNothingMoreWhenThereIsNoInstance) {
  EXPECT_FALSE(Browser->GetNextInstances(Machines, 100));
  std::list<Instance> found;
  Browser->GetInstances(Machines, found);
  EXPECT_THAT(found, IsEmpty());
  // Both lookups together make a single request for records, and it carries no IDs.
  EXPECT_THAT(PageSizes(), ElementsAre(0));
}

TEST_F(Browsing, AManagementServerIsAskedForItsCentralList) {
  AddMachines(3);
  // The target alone decides which interface is used; the paging calls are the same as for a
  // single machine.
  const auto browser = CreateInstanceBrowser(ServerTarget);
  std::size_t found = 0;
  while (const std::list<Instance>* page = browser->GetNextInstances(Machines, 2))
    found += page->size();
  EXPECT_EQ(found, 3u);

  const auto asked = Service.GetCalls(CentralizedInstanceManager::GetInstanceIDList);
  ASSERT_THAT(asked, SizeIs(1));
  EXPECT_EQ(std::get<0>(asked.at(0)), (InstanceFilter{.Type = 4}));
  // Three instances in pages of two make two requests, for two records and for one.
  EXPECT_THAT(Service.GetCalls(CentralizedInstanceManager::GetInstanceList), SizeIs(2));
  EXPECT_THAT(Service.GetCalls(InstanceManager::GetList), IsEmpty());
}

TEST_F(Browsing, FindsOnlyExactNamesAndParameters) {
  Vms.Add(
      {.ID = NumberedGuid(1),
       .Type = 4,
       .FullPath = u"web01",
       .Parameters = {{u"Server", u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B"}, {u"Os", u"Linux"}}});
  Vms.Add(
      {.ID = NumberedGuid(2),
       .Type = 4,
       .FullPath = u"Web01",
       .Parameters = {{u"Server", u"b3c4d5e6-0718-4293-a4b5-c6d7e8f90a1b"}, {u"Os", u"linux"}}});
  Vms.Add(
      {.ID = NumberedGuid(3), .Type = 4, .FullPath = u"db", .Parameters = {{u"Server", u"esx"}}});

  const auto find = [&](InstanceQuery query) {
    // The query is taken by value, so the type can be set here and each case below names only the
    // condition it tests.
    query.Type = 4;
    std::list<Instance> found;
    Browser->GetInstances(query, found);
    std::vector<Common::Guid> ids;
    for (const Instance& instance : found)
      ids.push_back(instance.ID);
    return ids;
  };
  // Names are compared with letter case and in full: "Web01" does not find "web01", and "web"
  // finds neither.
  EXPECT_THAT(find({.FullPath = u"Web01"}), ElementsAre(NumberedGuid(2)));
  EXPECT_THAT(find({.FullPath = u"web"}), IsEmpty());
  EXPECT_THAT(find({.Requirements = {MakeStringAttributeRequirement(u"Os", u"Linux")}}),
              ElementsAre(NumberedGuid(1)));
  // The attribute's name is as strict as its value: "os" is not "Os".
  EXPECT_THAT(find({.Requirements = {MakeStringAttributeRequirement(u"os", u"Linux")}}), IsEmpty());
  // A GUID in either case; a text that is no GUID fails the lookup rather than passing it over.
  EXPECT_THAT(
      find({.FullPath = u"web01", .Requirements = {MakeGuidAttributeRequirement(u"Server", Esx)}}),
      ElementsAre(NumberedGuid(1)));
  EXPECT_THAT(
      find({.FullPath = u"Web01", .Requirements = {MakeGuidAttributeRequirement(u"Server", Esx)}}),
      ElementsAre(NumberedGuid(2)));
  // Without a name in the query, the third instance reaches the GUID check, and its "esx" is not a
  // GUID. In the two lookups above, the name had already ruled it out, so they succeed.
  EXPECT_ERROR(0x1510055, find({.Requirements = {MakeGuidAttributeRequirement(u"Server", Esx)}}));
}

TEST_F(Browsing, FindsOneInstanceByItsIdOnly) {
  Vms.Add({.ID = Web, .Type = 4, .FullPath = u"web"});
  Instance found{.FullPath = u"untouched"};
  EXPECT_FALSE(Browser->FindInstance(Esx, found));
  // A miss is reported by the result alone and leaves the caller's instance as it was.
  EXPECT_EQ(found.FullPath, u"untouched");
  EXPECT_TRUE(Browser->FindInstance(Web, found));
  EXPECT_EQ(found.FullPath, u"web");

  // A service that answers with another instance contradicts itself: neither is taken.
  Service.Handle(InstanceManager::GetList, [](const auto&, std::list<Instance>& result) {
    result = {Instance{.ID = Web, .FullPath = u"web"}};
  });
  const Common::Error error = Testing::ErrorOf([&] { Browser->FindInstance(Esx, found); });
  EXPECT_EQ(error.GetCode(), 0xb90402u);
  EXPECT_EQ(error.GetText(),
            u"The service has answered InstanceManager.GetList for "
            u"'B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B' with an item of "
            u"'7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71', which was not asked for: it contradicts "
            u"itself, and nothing of its answer is taken.");
  // The refused answer has not replaced what the earlier lookup stored.
  EXPECT_EQ(found.FullPath, u"web");
  Service.Fail(InstanceManager::GetList, 0x40011);
  // A failing service is an error of its own and is not reported as an instance that was not
  // found.
  EXPECT_ERROR(0x40011, Browser->FindInstance(Web, found));
}

/// Of every reply, by page or not: an id given twice is asked for once; two records of it, or one
/// of an id not asked, fail the call that reads it.
TEST_F(Browsing, HoldsEachReplyToTheIdsAsked) {
  Vms.Add({.ID = Web, .Type = 4, .FullPath = u"web"});
  Vms.Add({.ID = Esx, .Type = 5, .FullPath = u"esx"});
  std::list<Instance> found;
  // The two instances differ in type and both are returned: a lookup by ID does not filter by
  // type.
  Browser->GetInstancesByID({Web, Esx, Web}, found);
  EXPECT_THAT(found, SizeIs(2));
  ASSERT_THAT(Service.GetCalls(InstanceManager::GetList), SizeIs(1));
  EXPECT_THAT(std::get<0>(Service.GetCalls(InstanceManager::GetList).at(0)), ElementsAre(Web, Esx));

  // Installs a handler that builds the correct records and then lets the given function spoil
  // them, so each case shows only its deviation. The function is captured by value because the
  // handler runs after this lambda has returned.
  const auto answer = [this](std::function<void(std::list<Instance>&)> change) {
    Service.Handle(InstanceManager::GetList,
                   [this, change](const std::list<Common::Guid>& ids, std::list<Instance>& result) {
                     result = Vms.RecordsOf(ids);
                     change(result);
                   });
  };
  // The same record twice gives code 0xb90403, while a record with an ID that was not asked gives
  // 0xb90402.
  answer([](std::list<Instance>& records) { records.push_back(records.back()); });
  EXPECT_ERROR(0xb90403, Browser->GetInstancesByID({Web}, found));
  answer([](std::list<Instance>& records) { records.front().ID = Esx; });
  EXPECT_ERROR(0xb90402, Browser->GetInstancesByID({Web}, found));
  EXPECT_THAT(found, SizeIs(2)) << "nothing of a refused reply is kept";

  // The handler that swaps the ID is still in place. Web is the only machine, so the sequence has
  // one page, and the failed call uses it up: the next call returns null.
  EXPECT_ERROR(0xb90402, Browser->GetNextInstances(Machines, 100));
  EXPECT_FALSE(Browser->GetNextInstances(Machines, 100)) << "the sequence had one page";
  answer([](std::list<Instance>&) {});
  // After that null the browser begins anew, so the earlier failure does not stick to it.
  const std::list<Instance>* page = Browser->GetNextInstances(Machines, 100);
  ASSERT_TRUE(page);
  EXPECT_THAT(*page, SizeIs(1));
}

TEST(InstanceAttributes, AreTheFirstOfTheirNameAndAMissingOneIsAnErrorWhereItMustBeThere) {
  const Instance web{
      .ID = Web, .FullPath = u"web", .Parameters = {{u"Name", u"first"}, {u"Name", u"second"}}};
  EXPECT_EQ(GetInstanceAttribute(web, u"Name"), u"first");
  // Names are matched with letter case, so "name" is missing here and the fallback from the third
  // argument is returned.
  EXPECT_EQ(GetInstanceAttribute(web, u"name", u"none"), u"none");
  EXPECT_EQ(GetInstanceAttributeThrowing(web, u"Name"), u"first");

  const Common::Error error = Testing::ErrorOf([&] { GetInstanceAttributeThrowing(web, u"Host"); });
  EXPECT_EQ(error.GetCode(), 0x1512029u);
  EXPECT_EQ(error.GetText(),
            u"The instance with ID '7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71' and "
            u"name 'web' has no attribute 'Host'.");
}

}  // namespace
}  // namespace CommandLine
