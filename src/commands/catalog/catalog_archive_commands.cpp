#include "commands/catalog/catalog_command_template.h"
#include "commands/catalog/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"
#include "messages/catalog_commands.h"

// The catalog of one archive, or of one of its backups. The archive is named without a password:
// the catalog cannot read an archive that has one.

namespace CommandLine {
namespace {

struct CatalogArchiveOptions {
  explicit CatalogArchiveOptions(OptionSource& source) {
    Consume(source, Archive, Rebuild);
    ValidateArchiveOption(Archive);
  }

  ArchiveOptionWithoutPassword Archive;
  FlagOption Rebuild{"rebuild"};
};

struct CatalogBackupOptions {
  explicit CatalogBackupOptions(OptionSource& source) {
    Consume(source, Archive, Backup);
    ValidateArchiveOption(Archive);
  }

  ArchiveOptionWithoutPassword Archive;
  /// Left out, it names no backup, and the command fails.
  TextOption Backup{"backup"};
};

struct CatalogDeleteArchiveOptions {
  explicit CatalogDeleteArchiveOptions(OptionSource& source) {
    Consume(source, Archive);
    ValidateArchiveOption(Archive);
  }

  ArchiveOptionWithoutPassword Archive;
};

/// A command on an archive, or on a backup in it.
template <typename Options>
class ArchiveCatalogCommand : public CommandWith<Options, CatalogCommandTemplate> {
public:
  using CommandWith<Options, CatalogCommandTemplate>::CommandWith;

protected:
  const LocationOption& GetLocationOption() const final {
    return this->Options.Archive.GetLocationOption();
  }

  Sal::Archive FindArchive(const Sal::Vault& vault) const {
    return vault.GetArchive(this->Options.Archive, {});
  }

  /// The archive's.
  Gtob::Gxt::ItemKey GetItemKey(RemoteAccess& target) const override {
    return FindArchive(this->OpenVault(target)).GetKey();
  }
};

class CatalogArchiveCommand final : public ArchiveCatalogCommand<CatalogArchiveOptions> {
public:
  using ArchiveCatalogCommand::ArchiveCatalogCommand;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    CatalogOrRebuild(target, Options.Rebuild.IsEnabled(), handler);
  }
};

class CatalogBackupCommand final : public ArchiveCatalogCommand<CatalogBackupOptions> {
public:
  using ArchiveCatalogCommand::ArchiveCatalogCommand;

private:
  /// The location is reindexed first, so that a backup made since is found too.
  Gtob::Gxt::ItemKey GetItemKey(RemoteAccess& target) const override {
    const Sal::Vault vault = OpenVault(target);
    vault.Reindex();
    return FindArchive(vault)
        .GetSlice(Options.Backup.ValueOr({}).Typed(), Options.Backup.Shown(),
                  GetViewFactory().GetShownLine())
        .GetKey();
  }
};

class CatalogDeleteArchiveCommand final
  : public ArchiveCatalogCommand<CatalogDeleteArchiveOptions> {
public:
  using ArchiveCatalogCommand::ArchiveCatalogCommand;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    DeleteFromCatalog(target, handler);
  }
};

}  // namespace

constexpr ExecutorEntry CatalogArchiveExecutor = ExecutorOf<CatalogArchiveCommand, [] {
  return ExecutorInfo{.Name = "CatalogArchiveExecutor",
                      .Words = {"catalog", "archive"},
                      .Description = Msg::CatalogArchiveDescription,
                      .Parameters = Msg::CatalogArchiveParameters};
}>();

constexpr ExecutorEntry CatalogBackupExecutor = ExecutorOf<CatalogBackupCommand, [] {
  return ExecutorInfo{.Name = "CatalogBackupExecutor",
                      .Words = {"catalog", "backup"},
                      .Description = Msg::CatalogBackupDescription,
                      .Parameters = Msg::CatalogBackupParameters};
}>();

constexpr ExecutorEntry CatalogDeleteArchiveExecutor = ExecutorOf<CatalogDeleteArchiveCommand, [] {
  return ExecutorInfo{.Name = "CatalogDeleteArchiveExecutor",
                      .Words = {"catalog", "delete", "archive"},
                      .Description = Msg::CatalogDeleteArchiveDescription,
                      .Parameters = Msg::CatalogDeleteArchiveParameters};
}>();

}  // namespace CommandLine
