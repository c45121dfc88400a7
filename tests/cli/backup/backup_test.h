#pragma once

#include "data/por/dump.h"
#include "data/schema/unit_conversion.h"
#include "interfaces/file.h"
#include "interfaces/location.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "types/archive_operations.h"
#include "types/backup_plan.h"

namespace Testing {

/// When the fake service made its backups. A backup is held to have been made since its command
/// began: a time this far ahead is so in every run, and prints the same, 01.01.2100 00:00:00.
inline constexpr std::int64_t MadeInTheRun = 4102444800;

/// The result of a backup that names the backups of those URIs as made.
inline Por::Unit MakeBackupResult(const std::vector<std::u16string>& uris) {
  std::vector<std::pair<std::u16string, DMS::ArchiveEventInfo>> backups;
  backups.reserve(uris.size());
  for (const std::u16string& uri : uris)
    backups.push_back({u"key", {.Uri = uri}});
  DMS::BackupOperationResult result;
  result.SetOperationResult(backups);
  return result.CloneUnit();
}

/// The work of a backup that makes backups as it runs: `make` adds them to the tree, once the
/// command has sent its plan, and gives the URIs that the result names. A backup that an archive
/// holds before the command begins is none that the command makes.
inline Fake::Activities::Script Making(std::function<std::vector<std::u16string>()> make) {
  return [make = std::move(make)](Fake::Activity& activity) {
    activity.Succeed(MakeBackupResult(make()));
  };
}

/// Makes the service know every location, and find a folder there.
inline void ServeDestinations(Fake::FakeService& service) {
  service.Succeed(LocationManagement::LocationManager::FindLocation);
  service.Succeed(FileManagement::FileManager::GetFileInfo);
}

/// The plan in the last message that a service got, as it was sent.
inline Por::Unit GetPlanData(const Fake::Activities& work) {
  const auto messages = work.GetMessages();
  return messages.at(messages.size() - 1).Argument->At("ProtectionPlanData");
}

inline Gtob::Dto::ProtectionPlan GetPlan(const Fake::Activities& work) {
  return Por::Serialization::DeserializeFromUnit<Gtob::Dto::ProtectionPlan>(GetPlanData(work));
}

/// The local ids of what the plan backs up.
inline std::vector<std::u16string> GetIncluded(const Gtob::Dto::ProtectionPlan& plan) {
  std::vector<std::u16string> ids;
  ids.reserve(plan.Target.Inclusions.size());
  for (const auto& source : plan.Target.Inclusions)
    ids.push_back(source.Key.GetLocalID());
  return ids;
}

inline AccessManagement::Logon GetAccessToken(const Por::Unit& context) {
  return {context.Get<std::u16string>("AccessToken.UserName"),
          context.Get<std::u16string>("AccessToken.Password")};
}

/// A machine that has the files /etc and /home.
class BackupTest : public CliTest {
protected:
  BackupTest() {
    ServeDestinations(Service);
    AddFile(Tree, u"/etc");
    AddFile(Tree, u"/home");
  }

  /// Runs the line until its activity has shown `percent`, and then lets the activity make the
  /// backup (`make` adds it, and gives its URI) and report that it has made it.
  RunResult RunShowingProgress(std::string_view line, const std::function<std::u16string()>& make,
                               int percent, const Launch& launch = {}) {
    Work.NeverEnd();
    auto process = Start(line, launch);
    Fake::Activity activity = Work.AwaitFollowed();
    activity.Progress(percent);
    process.AwaitOutput(std::to_string(percent) + "%");
    activity.Succeed(MakeBackupResult({make()}));
    return process.Wait();
  }

  /// The shortest command that succeeds. Options may be appended.
  static inline const std::string BackUpEtc =
      "backup file --include=/etc --loc=/vault --arc=daily ";

  Fake::ItemTree Tree{Model};
};

}  // namespace Testing
