#include "commands/catalog/catalog_command_template.h"
#include "commands/catalog/executors.h"
#include "domains/data_management/item_keys.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/utils/parameter_errors.h"
#include "messages/catalog_commands.h"

// The catalog of every backup in a vault.

namespace CommandLine {
namespace {

/// "--loc [--credentials]", and what the command adds.
struct VaultLocation {
  explicit VaultLocation(OptionSource& source) : Location("loc", source) {}

  /// An empty location is the service's to refuse.
  void Require() const {
    if (!Location.GetLocation())
      throw MakeMissingParameterError(Location.GetName(), Code::MissingLocation);
  }

  CommonLocationOption Location;
};

struct CatalogVaultOptions : VaultLocation {
  explicit CatalogVaultOptions(OptionSource& source) : VaultLocation(source) {
    Consume(source, Location, Rebuild);
    Require();
  }

  FlagOption Rebuild{"rebuild"};
};

struct CatalogDeleteVaultOptions : VaultLocation {
  explicit CatalogDeleteVaultOptions(OptionSource& source) : VaultLocation(source) {
    Consume(source, Location);
    Require();
  }
};

/// A command on the vault itself.
template <typename Options>
class VaultCatalogCommand : public CommandWith<Options, CatalogCommandTemplate> {
public:
  using CommandWith<Options, CatalogCommandTemplate>::CommandWith;

protected:
  const LocationOption& GetLocationOption() const final { return this->Options.Location; }

  Gtob::Gxt::ItemKey GetItemKey(RemoteAccess& target) const final {
    return DMS::MakeVaultItemKey(this->GetVaultUri(target));
  }
};

class CatalogVaultCommand final : public VaultCatalogCommand<CatalogVaultOptions> {
public:
  using VaultCatalogCommand::VaultCatalogCommand;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    CatalogOrRebuild(target, Options.Rebuild.IsEnabled(), handler);
  }
};

class CatalogDeleteVaultCommand final : public VaultCatalogCommand<CatalogDeleteVaultOptions> {
public:
  using VaultCatalogCommand::VaultCatalogCommand;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    DeleteFromCatalog(target, handler);
  }
};

}  // namespace

constexpr ExecutorEntry CatalogVaultExecutor = ExecutorOf<CatalogVaultCommand, [] {
  return ExecutorInfo{.Name = "CatalogVaultExecutor",
                      .Words = {"catalog", "vault"},
                      .Description = Msg::CatalogVaultDescription,
                      .Parameters = Msg::CatalogVaultParameters};
}>();

constexpr ExecutorEntry CatalogDeleteVaultExecutor = ExecutorOf<CatalogDeleteVaultCommand, [] {
  return ExecutorInfo{.Name = "CatalogDeleteVaultExecutor",
                      .Words = {"catalog", "delete", "vault"},
                      .Description = Msg::CatalogDeleteVaultDescription,
                      .Parameters = Msg::CatalogDeleteVaultParameters};
}>();

}  // namespace CommandLine
