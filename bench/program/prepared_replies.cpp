#include "bench/program/prepared_replies.h"

#include <list>
#include <map>
#include <memory>
#include <string>

#include "base/common/number_text.h"
#include "definitions/types/activity_history/activity.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "domains/data_management/item_keys.h"
#include "interfaces/dml_view.h"
#include "interfaces/instance.h"
#include "interfaces/location.h"
#include "requests/binding/request.h"
#include "tests/support/fake_service/activities/activities.h"
#include "tests/support/fake_service/items/item_query.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"

namespace Bench {
namespace {

using Common::ToDecimalText;
using Por::Composite;

constexpr std::uint64_t Gigabyte = 1 << 30;
/// As "list vms" asks for them.
constexpr std::uint32_t MachinesPerPage = 100;
/// Two of them and their blanks fill the name's column of "list vaults", and a third does not.
constexpr std::u16string_view WideWord = u"wide-cell";

/// `fill` writes the results, as a handler of the method would. `sample` is any request of it.
template <typename Method, typename Handler>
void Prepare(Fake::FakeService& service, const Method& method, const Binding::RequestPtr& sample,
             Handler fill) {
  Fake::Reply reply = Testing::MakeStub(method, fill).Serve(sample->WriteRequestPacket());
  service.HandlePackets(method, [reply = std::move(reply)](Fake::Call&) { return reply; });
}

LocationManagement::Location MakeVault(std::uint32_t number) {
  const std::u16string name = u"vault-" + ToDecimalText(number);
  const std::u16string uri = u"/srv/backups/" + name;
  return {.LocationUri = uri, .Settings = {.Name = name, .StorageUri = uri}};
}

Por::Unit MakeActivity(std::uint32_t number) {
  const std::int64_t start = 1'700'000'000 + std::int64_t{number} * 600;
  const std::int64_t finish = start + 90 + number % 400;
  const Por::Array sources{Composite{{"ItemPath", u"/etc"}},
                           Composite{{"ItemPath", u"/home/user" + ToDecimalText(number % 50)}}};
  const Common::Error result =
      number % 20 == 0 ? Common::Error(0x40004, "The disk is full.") : Common::Error();
  Por::Unit row =
      Composite{{"ID", Fake::Activities::IdOf(number)},
                {"Name", u"Backing up files (plan " + ToDecimalText(number % 30) + u')'},
                {"State", Tol::ActivityState::Completed},
                {"Details", Composite{{"Specific", Tol::BusinessActivity},
                                      {"MachineName", u"fileserver-" + ToDecimalText(number % 12)},
                                      {"TaskId", Common::Guid{number % 30}},
                                      {"Sources", sources}}},
                {"Period", Composite{{"StartTime", start}, {"FinishTime", finish}}},
                {"Progress", Composite{{"Current", 100u}, {"Total", 100u}, {"Timestamp", finish}}},
                {"CompletionResult", result}};
  return std::move(row).AddTrait(Por::TraitName::Is, Tol::ActivityType);
}

Por::Unit MakeTapeObject(const char16_t* type, Composite fields) {
  return Por::Unit(std::move(fields))
      .AddTrait(Por::TraitName::Is, std::u16string(u"RemovableStorageManagement::Plain::") + type);
}

Por::Unit MakeRow(std::u16string_view type, Composite fields) {
  return Por::Unit(std::move(fields)).AddTrait(Por::TraitName::Is, std::u16string(type));
}

InstanceManagement::Instance MakeVirtualMachine(std::uint32_t number) {
  const std::u16string digits = ToDecimalText(number);
  return {.ID = Fake::NumberedGuid(number),
          .Type = 4,
          .FullPath = u"vm-" + digits,
          .Parameters = {{u"Name", u"vm-" + digits},
                         {u"VMHostName", u"esx-" + ToDecimalText(number % 40) + u".lab"},
                         {u"State", number % 7 == 0 ? u"Stopped" : u"Running"},
                         {u"OperatingSystem", number % 3 == 0 ? u"Windows Server 2022" : u"Linux"}},
          .BackupStatus = number % 5};
}

/// The number that Fake::NumberedGuid has put in the id.
std::uint32_t NumberOfMachine(const Common::Guid& id) {
  std::uint32_t number = 0;
  for (int byte = 4; byte <= 7; ++byte)
    number = number << 8 | id.Data4[byte];
  return number;
}

Por::Unit MakeItem(const Gtob::Gxt::ItemKey& key, const std::u16string& name,
                   Composite attributes) {
  Por::Unit row = Composite{{"ID", Gtob::Gxt::ItemKeyToUnit(key)},
                            {"PathElement", name},
                            {"DisplayedName", name},
                            {"Attributes", std::move(attributes)}};
  return std::move(row).AddTrait(Por::TraitName::Is, u"Gtob::Gxt::Item");
}

/// The reply to a static view of these rows.
Fake::Reply PrepareView(std::vector<Por::SharedUnit> rows) {
  using namespace Dml::ViewManagement::ViewManager;
  std::vector<Por::SharedUnit> none;
  return Testing::MakeStub(OpenStaticView, [&](const auto&, auto& result) { result = rows; })
      .Serve(MakeOpenStaticViewRequest({}, none)->WriteRequestPacket());
}

/// The replies of "list vaults" for these vaults, each with the same statistics.
void PrepareLocations(Fake::FakeService& service,
                      std::vector<LocationManagement::Location> vaults) {
  using namespace LocationManagement;
  std::vector<std::u16string> uris;
  for (const Location& vault : vaults)
    uris.push_back(vault.LocationUri);
  LocationStats stats{.ArchivesCount = 12,
                      .SlicesCount = 340,
                      .OccupiedSpace = 720 * Gigabyte,
                      .ArchivesDataSize = 1440 * Gigabyte,
                      .FreeSpace = 1280 * Gigabyte,
                      .OriginalDataSize = 2100 * Gigabyte};

  using namespace LocationManager;
  Prepare(service, GetLocationsUri, MakeGetLocationsUriRequest({}, uris),
          [&](const auto&, auto& result) { result = uris; });
  Prepare(service, GetLocations, MakeGetLocationsRequest({}, {}, vaults),
          [&](const auto&, const auto&, auto& result) { result = vaults; });
  Prepare(service, GetLocationStats, MakeGetLocationStatsRequest({}, {}, stats),
          [&](const auto&, const auto&, auto& result) { result = stats; });
}

}  // namespace

void PrepareVaults(Fake::FakeService& service, std::uint32_t count) {
  std::vector<LocationManagement::Location> vaults;
  for (std::uint32_t number = 1; number <= count; ++number)
    vaults.push_back(MakeVault(number));
  PrepareLocations(service, std::move(vaults));
}

void PrepareWideVault(Fake::FakeService& service, std::uint32_t characters) {
  std::u16string name;
  name.reserve(characters);
  while (name.size() + WideWord.size() < characters / 2)
    name.append(WideWord).push_back(u' ');
  name.append(WideWord).resize(characters, u'x');
  PrepareLocations(service, {{.LocationUri = u"/srv/backups/wide",
                              .Settings = {.Name = name, .StorageUri = u"/srv/backups/wide"}}});
}

void PrepareActivities(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  std::vector<Por::SharedUnit> none;
  Prepare(service, OpenStaticView, MakeOpenStaticViewRequest({}, none),
          [&](const auto&, auto& rows) {
            for (std::uint32_t number = 1; number <= count; ++number)
              rows.push_back(Por::Share(MakeActivity(number)));
          });
}

void PrepareHostileActivities(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  std::vector<Por::SharedUnit> none;
  Prepare(
      service, OpenStaticView, MakeOpenStaticViewRequest({}, none), [&](const auto&, auto& rows) {
        rows.push_back(Por::Share(MakeActivity(1)));
        // The others are told briefly, so that a service of a million of them is quick to make.
        for (std::uint32_t number = 2; number <= count; ++number)
          rows.push_back(Por::Share(Por::Unit(Composite{{"ID", Fake::Activities::IdOf(number)},
                                                        {"Name", u"Backing up files"},
                                                        {"State", Tol::ActivityState::Completed}})
                                        .AddTrait(Por::TraitName::Is, Tol::ActivityType)));
      });
}

void ServeTapeSlots(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  Dml::Snapshot slots;
  auto tapes = std::make_shared<std::map<std::u16string, Fake::Reply>>();
  for (std::uint32_t number = 1; number <= count; ++number) {
    const std::u16string digits = ToDecimalText(number);
    const std::u16string tape = u"TAPE-" + digits;
    slots.push_back(Por::Share(MakeTapeObject(u"Slot", {{"ID", u"SLOT-" + digits},
                                                        {"DisplayName", u"slot-" + digits},
                                                        {"Type", 0u},
                                                        {"MediaID", tape},
                                                        {"LibraryID", FilteredLibrary}})));
    tapes->emplace(
        tape, PrepareView({Por::Share(MakeTapeObject(
                  u"Media",
                  {{"ID", tape}, {"Barcode", u"BC" + digits}, {"Label", u"tape " + digits}}))}));
  }
  // The service finds a tape by its ID; everything else is the slots.
  service.HandlePackets(OpenStaticView, [slots = PrepareView(std::move(slots)),
                                         none = PrepareView({}), tapes](Fake::Call& call) {
    const auto [spec, rows] = Fake::Decode(OpenStaticView, call.Message);
    const auto* id = spec.Pattern ? spec.Pattern->Find("ID") : nullptr;
    if (!id)
      return slots;
    const auto tape = tapes->find(id->As<std::u16string>());
    return tape == tapes->end() ? none : tape->second;
  });
}

void PrepareFreeSlots(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  std::vector<Por::SharedUnit> none;
  Prepare(
      service, OpenStaticView, MakeOpenStaticViewRequest({}, none), [&](const auto&, auto& slots) {
        for (std::uint32_t number = 1; number <= count; ++number) {
          const std::u16string digits = ToDecimalText(number);
          slots.push_back(Por::Share(MakeTapeObject(u"Slot", {{"ID", u"SLOT-" + digits},
                                                              {"DisplayName", u"slot-" + digits},
                                                              {"Type", 0u},
                                                              {"LibraryID", FilteredLibrary}})));
        }
      });
}

void PreparePooledTapes(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  std::vector<Por::SharedUnit> none;
  Prepare(service, OpenStaticView, MakeOpenStaticViewRequest({}, none),
          [&](const auto&, auto& tapes) {
            for (std::uint32_t number = 1; number <= count; ++number) {
              const std::u16string digits = ToDecimalText(number);
              tapes.push_back(Por::Share(MakeTapeObject(u"Media", {{"ID", u"TAPE-" + digits},
                                                                   {"Label", u"tape-" + digits},
                                                                   {"Barcode", u"BC" + digits},
                                                                   {"PoolID", FilteredPool}})));
            }
          });
}

void PrepareDrives(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  std::vector<Por::SharedUnit> none;
  Prepare(service, OpenStaticView, MakeOpenStaticViewRequest({}, none),
          [&](const auto&, auto& drives) {
            for (std::uint32_t number = 1; number <= count; ++number) {
              const std::u16string digits = ToDecimalText(number);
              drives.push_back(
                  Por::Share(MakeTapeObject(u"Device", {{"ID", u"DRIVE-" + digits},
                                                        {"Type", 0u},
                                                        {"Vendor", u"drive-" + digits},
                                                        {"DevicePath", u"/dev/st" + digits},
                                                        {"LibraryID", FilteredLibrary}})));
            }
          });
}

/// 9B0A0000-0000-4000-8000- and so on, the number in the last twelve digits, in capitals; with
/// another first digit.
std::u16string NumberedTapeId(char16_t first, std::uint32_t number) {
  std::u16string id = u"9B0A0000-0000-4000-8000-000000000000";
  id[0] = first;
  for (std::uint32_t left = number, at = 0; left != 0; left >>= 4, ++at)
    id[id.size() - 1 - at] = u"0123456789ABCDEF"[left & 0xF];
  return id;
}

void PreparePools(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  std::vector<Por::SharedUnit> none;
  Prepare(service, OpenStaticView, MakeOpenStaticViewRequest({}, none),
          [&](const auto&, auto& pools) {
            for (std::uint32_t number = 1; number <= count; ++number)
              pools.push_back(Por::Share(
                  MakeTapeObject(u"Pool", {{"ID", NumberedTapeId(u'9', number)},
                                           {"DisplayName", u"pool-" + ToDecimalText(number)}})));
          });
}

void PrepareLibraries(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  std::vector<Por::SharedUnit> none;
  Prepare(service, OpenStaticView, MakeOpenStaticViewRequest({}, none),
          [&](const auto&, auto& libraries) {
            for (std::uint32_t number = 1; number <= count; ++number)
              libraries.push_back(Por::Share(
                  MakeTapeObject(u"Library", {{"ID", NumberedTapeId(u'1', number)},
                                              {"DisplayName", u"library-" + ToDecimalText(number)},
                                              {"DrivesCount", 1u},
                                              {"SlotsCount", 2u}})));
          });
}

void ServePlans(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  Dml::Snapshot tasks;
  Dml::Snapshot plans;
  auto planById = std::make_shared<std::map<Common::Guid, Fake::Reply>>();
  auto protectionByPlan = std::make_shared<std::map<Common::Guid, Fake::Reply>>();
  for (std::uint32_t number = 1; number <= count; ++number) {
    const std::u16string digits = ToDecimalText(number);
    const Common::Guid plan = Fake::Activities::IdOf(number);
    const std::int64_t start = 1'700'000'000 + std::int64_t{number} * 600;
    tasks.push_back(Por::Share(MakeRow(
        u"TaskManagement::DeployedTask",
        {{"TaskObject",
          Composite{
              {"ID", Common::Guid{number}}, {"Name", u"task-" + digits}, {"CreatorID", plan}}},
         {"Statistics", Composite{{"State", 1u},
                                  {"LastResult", 2u},
                                  {"LastRunTime", start},
                                  {"LastFinishTime", start + 90},
                                  {"Owner", Composite{{"Name", u"backup"}}}}}})));
    const auto planRow =
        Por::Share(MakeRow(u"Gtob::Dto::ProtectionPlan",
                           {{"ID", plan}, {"Name", u"plan-" + digits}, {"Enabled", 1u}}));
    plans.push_back(planRow);
    planById->emplace(plan, PrepareView({planRow}));
    protectionByPlan->emplace(
        plan, PrepareView({Por::Share(MakeRow(
                  u"Gtob::Dto::Protection", {{"PlanID", plan},
                                             {"Status", 10u},
                                             {"LastStartTime", start},
                                             {"NextStartTime", Composite{{"Time", start + 86400}}},
                                             {"Owner", u"backup"}}))}));
  }
  // A plan or a protection is asked for by its plan's id; the rest are whole lists.
  service.HandlePackets(
      OpenStaticView, [tasks = PrepareView(std::move(tasks)), plans = PrepareView(std::move(plans)),
                       none = PrepareView({}), planById, protectionByPlan](Fake::Call& call) {
        const auto [spec, rows] = Fake::Decode(OpenStaticView, call.Message);
        const Por::Unit& pattern = *spec.Pattern;
        const auto pick = [&](const auto& byPlan, const Por::Unit& key) {
          const auto found = byPlan->find(key.As<Common::Guid>());
          return found == byPlan->end() ? none : found->second;
        };
        if (const auto* id = pattern.Find("PlanID"))
          return pick(protectionByPlan, *id);
        if (const auto* plan = pattern.Find("ID"))
          return pick(planById, *plan);
        if (pattern.HasTraitWithValue(Por::TraitName::Is, u"TaskManagement::DeployedTask"))
          return tasks;
        return plans;
      });
}

void ServeTasksOfOnePlan(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  const Common::Guid plan = Fake::Activities::IdOf(1);
  Dml::Snapshot tasks;
  for (std::uint32_t number = 1; number <= count; ++number) {
    const std::int64_t start = 1'700'000'000 + std::int64_t{number} * 600;
    tasks.push_back(Por::Share(
        MakeRow(u"TaskManagement::DeployedTask",
                {{"TaskObject", Composite{{"ID", Common::Guid{number}},
                                          {"Name", u"task-" + ToDecimalText(number)},
                                          {"CreatorID", plan}}},
                 {"Statistics", Composite{{"State", 1u},
                                          {"LastResult", 2u},
                                          {"LastRunTime", start},
                                          {"LastFinishTime", start + 90},
                                          {"Owner", Composite{{"Name", u"backup"}}}}}})));
  }
  // The plan is asked for by its id; the rest is the list of tasks.
  service.HandlePackets(
      OpenStaticView,
      [tasks = PrepareView(std::move(tasks)),
       planRow = PrepareView({Por::Share(MakeRow(
           u"Gtob::Dto::ProtectionPlan", {{"ID", plan}, {"Name", u"plan-1"}, {"Enabled", 1u}}))})](
          Fake::Call& call) {
        const auto [spec, rows] = Fake::Decode(OpenStaticView, call.Message);
        return spec.Pattern->Find("ID") ? planRow : tasks;
      });
}

void PrepareVirtualMachines(Fake::FakeService& service, std::uint32_t count) {
  using namespace InstanceManagement::InstanceManager;
  std::list<Common::Guid> ids;
  for (std::uint32_t number = 1; number <= count; ++number)
    ids.push_back(Fake::NumberedGuid(number));
  Fake::Reply idReply =
      Testing::MakeStub(GetInstancesOfType, [&](const auto&, const auto&, auto& result) {
        result = ids;
      }).Serve(MakeGetInstancesOfTypeRequest(4, {}, ids)->WriteRequestPacket());

  // The client asks for several pages at once, and they may come in any order: each is found by
  // its first id, and given only to a request for its very ids.
  struct Page {
    std::list<Common::Guid> Ids;
    Fake::Reply Reply;
  };
  auto pages = std::make_shared<std::map<Common::Guid, Page>>();
  std::list<InstanceManagement::Instance> none;
  for (std::uint32_t first = 1; first <= count; first += MachinesPerPage) {
    std::list<Common::Guid> asked;
    Fake::Reply reply = Testing::MakeStub(GetList, [&](const auto&, auto& result) {
                          for (std::uint32_t number = first;
                               number < first + MachinesPerPage && number <= count; ++number) {
                            result.push_back(MakeVirtualMachine(number));
                            asked.push_back(result.back().ID);
                          }
                        }).Serve(MakeGetListRequest({}, none)->WriteRequestPacket());
    const Common::Guid front = asked.front();
    pages->emplace(front, Page{std::move(asked), std::move(reply)});
  }
  service.SetVersions(GetList.Descriptor().ComponentId, {.Current = 7, .Lowest = 1});
  service.HandlePackets(GetInstancesOfType,
                        [idReply = std::move(idReply)](Fake::Call&) { return idReply; });
  service.HandlePackets(GetList, [pages, count](Fake::Call& call) {
    const auto [asked, ignored] = Fake::Decode(GetList, call.Message);
    if (asked.empty())
      throw Common::Error(0x40011, u"No machine was asked for.");
    const auto page = pages->find(asked.front());
    if (page != pages->end() && page->second.Ids == asked)
      return page->second.Reply;
    // Other pages than "list vms" asks for today are made as they are asked for.
    std::list<InstanceManagement::Instance> none;
    return Fake::Reply(Testing::MakeStub(GetList, [&](const auto&, auto& result) {
                         for (const Common::Guid& id : asked) {
                           const std::uint32_t number = NumberOfMachine(id);
                           if (number >= 1 && number <= count && Fake::NumberedGuid(number) == id)
                             result.push_back(MakeVirtualMachine(number));
                         }
                       }).Serve(MakeGetListRequest(asked, none)->WriteRequestPacket()));
  });
}

void ServeFolder(Fake::FakeService& service, std::uint32_t count) {
  using namespace Dml::ViewManagement::ViewManager;
  constexpr std::uint32_t FileArchive = 1;
  const std::u16string archiveUri = u"/srv/vault#arl:/vault/machine/docs";
  const std::u16string backupUri = archiveUri + u"/B1";

  std::map<std::string, Fake::Reply, std::less<>> replies;
  replies.emplace(DMS::VaultItemType,
                  PrepareView({Por::Share(MakeItem({archiveUri, DMS::ArchiveItemType}, u"docs",
                                                   Composite{{"Type", FileArchive}}))}));
  replies.emplace(DMS::ArchiveItemType,
                  PrepareView({Por::Share(MakeItem(DMS::MakeSliceItemKey(backupUri), u"B1",
                                                   Composite{{"SliceUri", backupUri}}))}));
  std::vector<Por::SharedUnit> files;
  for (std::uint32_t number = 1; number <= count; ++number) {
    const std::u16string path = u"/srv/file-" + ToDecimalText(number);
    files.push_back(Por::Share(
        MakeItem({DMS::MakeSliceFileItemKey(backupUri, path).GetLocalID(), DMS::FileItemType},
                 path.substr(5),
                 Composite{{"RestorePath", path},
                           {"Size", std::uint64_t{number} * 4096},
                           {"Time", std::int64_t{1'700'000'000} + number}})));
  }
  replies.emplace(DMS::DirItemType, PrepareView(std::move(files)));

  // The vault is found first, as the command reads it where the location service answers it.
  service.Succeed(LocationManagement::LocationManager::FindLocation);
  // Each view is that of the children of one item, told by the item's type.
  service.SetVersions(OpenStaticView.Descriptor().ComponentId, {.Current = 2, .Lowest = 1});
  service.HandlePackets(OpenStaticView, [replies = std::move(replies)](Fake::Call& call) {
    const auto [spec, rows] = Fake::Decode(OpenStaticView, call.Message);
    const std::optional<Fake::ItemQuery> query = Fake::ReadItemQuery(spec);
    if (!query || query->Keys.empty())
      throw Common::Error(0x40011, u"Only the children of an item are served.");
    return replies.at(query->Keys.front().GetItemType());
  });
}

PlanSize ServeManagedPlan(Fake::FakeService& service, std::uint32_t bytes) {
  std::string plan = R"({"id":"AC000000-0000-0000-0000-0000000000A1","name":"Nightly",)"
                     R"("enabled":true,"protections":[)";
  std::uint32_t number = 1;
  for (; plan.size() < bytes; ++number) {
    const std::string digits = std::to_string(number);
    plan += (number == 1 ? "" : ",");
    plan += R"({"name":"protection-)" + digits + R"(","enabled":true,"priority":)" + digits +
            R"(,"schedule":{"kind":"daily","hour":23,"minutes":[0,15,30,45]},)"
            R"("retention":{"days":30,"keepLast":7,"ratio":0.5},)"
            R"("paths":["/home/user-)" +
            digits + R"(","/etc"],"comment":"K\u00e4lte, \"quoted\""})";
  }
  plan += "]}";
  const Ipc::RestResponse answer{.Status = 200, .Body = Ipc::Bytes(plan.begin(), plan.end())};
  service.HandleRest("/api/mms/backup/plans/AC000000-0000-0000-0000-0000000000A1",
                     [answer](Fake::RestCall&) { return answer; });
  return {number - 1, plan.size()};
}

}  // namespace Bench
