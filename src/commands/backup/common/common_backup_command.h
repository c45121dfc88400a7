#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "commands/backup/common/backup_options.h"
#include "commands/backup/common/backup_printer.h"
#include "domains/item_tree/items/item.h"
#include "framework/addons_common/request_executor.h"

namespace CommandLine::BackupCommand {

/// The base of the backup commands. For each machine it makes a plan that runs once, creates the
/// destination folders that are missing, sends the plan, and prints the backups that were made.
class CommonBackupCommand : public RequestExecutorBase {
public:
  explicit CommonBackupCommand(ExecutionContext& context);

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const;

protected:
  const BackupOptions CommonOptions;
  const BackupPrinter Printer;

private:
  /// Sets the plan's `Target`, and the settings of this kind of backup. The plan holds the common
  /// options already, and perhaps the machine's defaults: write only what the user gave.
  virtual void CompletePlan(RemoteAccess& target, Gtob::Dto::ProtectionPlan& plan) const = 0;

  /// How many things the plan backs up that each make a backup of their own, in each stage: one
  /// machine, unless the command names several.
  virtual std::size_t CountBackedUp(const Gtob::Dto::ProtectionPlan&) const { return 1; }

  /// Runs `backup`, which completes the plan, sends it and prints what it made. A command may
  /// prepare the machine before it and tidy up after it; with --async the backup may still be
  /// running when `backup` returns.
  virtual void RunBackup(RemoteAccess&, JobExecutionHandler&,
                         const std::function<void()>& backup) const {
    backup();
  }

  /// A backup that the result names, and its item, or the failure to find it.
  struct Described {
    std::u16string Uri;
    std::optional<Gtob::Gxt::Item> Item;
    Common::Error Failure;
  };

  Por::SharedUnit CreateArguments(const Gtob::Dto::ProtectionPlan& plan) const;
  Described Describe(RemoteAccess& target, const std::u16string& uri) const;
  void PrintCreatedBackup(const Gtob::Dto::DataRoute& route, std::span<const ShownStage> shown,
                          const Described& backup) const;
  /// Where a stage's `--arc` is a template of the service ("etc [web]", sent as "etc %web%"), says
  /// in which archive the backup of `uri` is, by the name that other commands take, unless that is
  /// a name typed. The stages' names are quoted as `shown`, in the place of each stage.
  void PrintTemplateArchive(const Gtob::Dto::DataRoute& route, std::span<const ShownStage> shown,
                            const std::u16string& uri) const;
  /// Throws Code::BackupNotMadeHere if the result names more backups than the plan makes.
  void HoldCount(std::span<const std::u16string> made, const Gtob::Dto::ProtectionPlan& plan) const;
  /// Throws, with `failure` nested, an error that names the backups `made`, if there are any.
  static void ThrowIfMade(std::span<const std::u16string> made, const Common::Error& failure);
};

}  // namespace CommandLine::BackupCommand
