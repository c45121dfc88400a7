// The other end for scripts/bench. It writes a line once it listens, and serves until its standard
// input ends.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "base/common/error_text.h"
#include "base/common/guid.h"
#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "bench/program/prepared_replies.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "domains/data_management/item_keys.h"
#include "interfaces/file.h"
#include "interfaces/location.h"
#include "tests/support/fake_service/activities/activities.h"
#include "tests/support/fake_service/items/item_query.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tests/support/fake_service/system/activity_logs.h"
#include "tests/support/fake_service/system/system_reports.h"
#include "types/archive_operations.h"

namespace {

constexpr int UsageStatus = 2;
constexpr std::uint32_t VaultCount = 10;
constexpr char Usage[] =
    "Usage: bench_service lists <socket> <activities>\n"
    "         Serves ten vaults and so many activities, also over TLS. Prints the port.\n"
    "       bench_service wide <socket> <characters>\n"
    "         Serves one vault whose name is so many characters of words.\n"
    "       bench_service content <socket> <files>\n"
    "         Serves an archive whose backup has a folder of so many files.\n"
    "       bench_service hostile <socket> <activities>\n"
    "         Serves so many activities, whatever it is asked, the first of them the one that\n"
    "         \"list activities\" asks for by its id.\n"
    "       bench_service slots <socket> <slots>\n"
    "         Serves a tape library of so many slots, each holding a tape.\n"
    "       bench_service free_slots <socket> <slots>\n"
    "         Serves a tape library of so many slots, each empty.\n"
    "       bench_service tapes <socket> <tapes>\n"
    "         Serves so many tapes, all of one pool.\n"
    "       bench_service drives <socket> <drives>\n"
    "         Serves so many tape drives, all of one library.\n"
    "       bench_service pools <socket> <pools>\n"
    "         Serves so many tape pools, whose ids end in their numbers.\n"
    "       bench_service libraries <socket> <libraries>\n"
    "         Serves so many tape libraries, whose ids end in their numbers.\n"
    "       bench_service plan_tasks <socket> <tasks>\n"
    "         Serves so many tasks, all made by one plan, and the plan.\n"
    "       bench_service plans <socket> <tasks>\n"
    "         Serves so many tasks, each made by a plan of its own, and those plans.\n"
    "       bench_service vms <socket> <machines>\n"
    "         Serves so many virtual machines, as an agent lists them.\n"
    "       bench_service logs <socket> <rows>\n"
    "         Prints the id of an activity whose log has so many rows.\n"
    "       bench_service plan <socket> <bytes>\n"
    "         Serves a managed machine's plan of at least so many bytes. Prints the number of its\n"
    "         protections and its size in bytes.\n"
    "       bench_service report <socket> <MiB>\n"
    "         Serves a system report of so many MiB as a download, in lines of 1 KiB that each\n"
    "         begin with \"line-\".\n"
    "       bench_service backup <socket> <backups>\n"
    "         Serves the archive 'system' of the vault /srv/backups, which holds so many backups,\n"
    "         and the work of \"backup file --include=/etc --loc=/srv/backups --arc=system\",\n"
    "         which adds one more each time and names it.\n"
    "       bench_service long_backup <socket> <backups>\n"
    "         The same for the archive 'x--password=pw', a name that a line keeps back.\n"
    "       bench_service idle <socket> <seconds>\n"
    "         Prints the id of an activity that ends after being followed for so long, and then\n"
    "         the time of its end, in nanoseconds since 1970.\n";

void Tell(const std::string& line) {
  std::puts(line.c_str());
  std::fflush(stdout);
}

void AwaitEndOfInput() {
  while (std::getchar() != EOF) {
  }
}

void ServeLists(const char* socket, std::uint32_t activityCount) {
  Fake::FakeService service;
  Bench::PrepareVaults(service, VaultCount);
  Bench::PrepareActivities(service, activityCount);
  service.ListenOnSocket(socket);
  Tell(std::to_string(service.ListenOnTls()));
  AwaitEndOfInput();
}

/// Until the end of the input, with what `prepare` has given it.
void ServePrepared(const char* socket, void (*prepare)(Fake::FakeService&, std::uint32_t),
                   std::uint32_t count) {
  Fake::FakeService service;
  prepare(service, count);
  service.ListenOnSocket(socket);
  Tell("listening");
  AwaitEndOfInput();
}

void ServeManagedPlan(const char* socket, std::uint32_t bytes) {
  Fake::FakeService service;
  const Bench::PlanSize size = Bench::ServeManagedPlan(service, bytes);
  service.ListenOnSocket(socket);
  Tell(std::to_string(size.Protections) + ' ' + std::to_string(size.Bytes));
  AwaitEndOfInput();
}

void ServeActivityLog(const char* socket, std::uint32_t rowCount) {
  Fake::FakeService service;
  Fake::ActivityLogs logs(service);
  const Common::Guid activity = Common::CreateGuid();
  for (std::uint32_t number = 1; number <= rowCount; ++number) {
    logs.Add({.TaskName = u"Nightly backup",
              .TaskOwner = u"backup-operator",
              .PolicyName = u"Servers",
              .InstanceType = 1,
              .InstanceName = u"web-1",
              .MachineName = u"web-1.example.com",
              .Code = 0x1510017,
              .Severity = 1,
              .Message = u"Backing up volume " + Common::ToDecimalText(number) + u" of the disk.",
              .Time = 1700000000 + number,
              .JobID = activity});
  }
  service.ListenOnSocket(socket);
  Tell(Common::Utf16ToUtf8(Common::GuidToText(activity)));
  AwaitEndOfInput();
}

void ServeSystemReport(const char* socket, std::uint32_t mebibytes) {
  constexpr std::size_t LineSize = 1024;
  const std::string line = "line-" + std::string(LineSize - 6, 'z') + '\n';
  const std::size_t size = std::size_t{mebibytes} << 20;
  std::string report;
  report.reserve(size);
  while (report.size() < size)
    report += line;
  Fake::FakeService service;
  Fake::SystemReports reports(service, Fake::DataModel(service));
  reports.ServeDownload(std::move(report));
  service.ListenOnSocket(socket);
  Tell("listening");
  AwaitEndOfInput();
}

void ServeBackup(const char* socket, std::uint32_t backupCount, std::u16string_view archiveName) {
  Fake::FakeService service;
  Fake::DataModel model(service);
  Fake::ItemTree tree(model);
  service.Succeed(LocationManagement::LocationManager::FindLocation);
  service.Succeed(FileManagement::FileManager::GetFileInfo);
  Fake::AddFile(tree, u"/etc");
  const Fake::ItemTree::Key archive =
      Fake::AddArchive(tree, Fake::AddVault(tree, u"/srv/backups"),
                       {.Settings = {.Name = std::u16string(archiveName)}});
  // Each backup's address is the archive's, "/" and an id: a GUID, as a service names its backups.
  std::uint32_t made = 0;
  const auto next = [&made] {
    Common::Guid id{.Data1 = 0xBA000000};
    std::uint64_t number = ++made;
    for (std::size_t at = id.Data4.size(); at-- > 2; number >>= 8)
      id.Data4[at] = static_cast<std::uint8_t>(number);
    return Common::GuidToText(id);
  };
  // The backups that the archive held before are rows of their keys and names alone, which is all
  // that the command reads of them: a million, as the tree would write them, with their parents,
  // would not fit in the one answer of a view.
  Por::Array earlier;
  earlier.reserve(backupCount);
  for (std::uint32_t number = 0; number < backupCount; ++number) {
    const std::u16string id = next();
    earlier.push_back(
        Por::Unit(Por::Composite{{"ID", Gtob::Gxt::ItemKeyToUnit(DMS::MakeSliceItemKey(
                                            archive.GetLocalID() + u'/' + id))},
                                 {"PathElement", id},
                                 {"DisplayedName", id}})
            .AddTrait(Por::TraitName::Is, u"Gtob::Gxt::Item"));
  }
  model.Answer([&earlier, archive](const Dml::ViewSpec& view) {
    const std::optional<Fake::ItemQuery> query = Fake::ReadItemQuery(view);
    return query && query->Wants == Fake::ItemQuery::Kind::Children &&
                   query->Keys == std::vector<Fake::ItemTree::Key>{archive}
               ? std::optional(Fake::DataModel::Script{.Rows = earlier})
               : std::nullopt;
  });
  Fake::Activities work(service, model);
  // Made in the run, as the client holds a backup named to have been made since its activity began.
  constexpr std::int64_t MadeInTheRun = 4'102'444'800;
  work.OnEach([&](Fake::Activity& activity) {
    const std::u16string uri =
        Fake::AddSlice(tree, archive, next(), {.CreationTime = MadeInTheRun}).GetLocalID();
    DMS::BackupOperationResult result;
    result.SetOperationResult({{u"key", {.Uri = uri}}});
    activity.Succeed(result.CloneUnit());
  });
  service.ListenOnSocket(socket);
  Tell("listening");
  AwaitEndOfInput();
}

void ServeIdleActivity(const char* socket, std::chrono::seconds duration) {
  Fake::FakeService service;
  Fake::Activities work(service, Fake::DataModel(service));
  service.ListenOnSocket(socket);
  Tell(Common::Utf16ToUtf8(Common::GuidToText(work.Add().GetId())));

  Fake::Activity activity = work.AwaitFollowed();
  std::this_thread::sleep_for(duration);
  const std::chrono::nanoseconds end = std::chrono::system_clock::now().time_since_epoch();
  activity.Succeed();
  Tell(std::to_string(end.count()));
  AwaitEndOfInput();
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string_view mode = argc == 4 ? argv[1] : "";
  if (mode == "lists") {
    ServeLists(argv[2], std::stoul(argv[3]));
  } else if (mode == "wide") {
    ServePrepared(argv[2], Bench::PrepareWideVault, std::stoul(argv[3]));
  } else if (mode == "content") {
    ServePrepared(argv[2], Bench::ServeFolder, std::stoul(argv[3]));
  } else if (mode == "hostile") {
    ServePrepared(argv[2], Bench::PrepareHostileActivities, std::stoul(argv[3]));
  } else if (mode == "free_slots") {
    ServePrepared(argv[2], Bench::PrepareFreeSlots, std::stoul(argv[3]));
  } else if (mode == "tapes") {
    ServePrepared(argv[2], Bench::PreparePooledTapes, std::stoul(argv[3]));
  } else if (mode == "drives") {
    ServePrepared(argv[2], Bench::PrepareDrives, std::stoul(argv[3]));
  } else if (mode == "pools") {
    ServePrepared(argv[2], Bench::PreparePools, std::stoul(argv[3]));
  } else if (mode == "libraries") {
    ServePrepared(argv[2], Bench::PrepareLibraries, std::stoul(argv[3]));
  } else if (mode == "plan_tasks") {
    ServePrepared(argv[2], Bench::ServeTasksOfOnePlan, std::stoul(argv[3]));
  } else if (mode == "slots") {
    ServePrepared(argv[2], Bench::ServeTapeSlots, std::stoul(argv[3]));
  } else if (mode == "plans") {
    ServePrepared(argv[2], Bench::ServePlans, std::stoul(argv[3]));
  } else if (mode == "vms") {
    ServePrepared(argv[2], Bench::PrepareVirtualMachines, std::stoul(argv[3]));
  } else if (mode == "plan") {
    ServeManagedPlan(argv[2], std::stoul(argv[3]));
  } else if (mode == "logs") {
    ServeActivityLog(argv[2], std::stoul(argv[3]));
  } else if (mode == "report") {
    ServeSystemReport(argv[2], std::stoul(argv[3]));
  } else if (mode == "backup") {
    ServeBackup(argv[2], std::stoul(argv[3]), u"system");
  } else if (mode == "long_backup") {
    ServeBackup(argv[2], std::stoul(argv[3]), u"x--password=pw");
  } else if (mode == "idle") {
    ServeIdleActivity(argv[2], std::chrono::seconds(std::stoul(argv[3])));
  } else {
    std::fputs(Usage, stderr);
    return UsageStatus;
  }
  return EXIT_SUCCESS;
} catch (const Common::Error& error) {
  std::fprintf(stderr, "%s\n", Common::Utf16ToUtf8(Common::FormatErrorText(error, {})).c_str());
  return EXIT_FAILURE;
}
