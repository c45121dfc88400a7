#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_service/items/item_tree.h"
#include "types/catalog.h"

namespace Testing {

/// The catalog of backed-up items that the node commands browse, on one fake service. Its tree has
/// both kinds of catalog below the root: a machine's ("mms::catalog") and a management server's
/// ("hms::catalog"), each a view of all vaults that holds the vault "/srv/vault".
///
///     ServedCatalog catalog(Service, Model);
///     const auto item = catalog.AddItem(catalog.MachineVault, {u"x", "mms::catalog::item"}, u"x");
///     catalog.AddBackup(item, {.Archive = u"docs", .Name = u"B1", .Time = 1700000000});
///
/// A search finds every item added to a vault whose displayed name its pattern matches ('*' stands
/// for any text), in the vaults of its list, or in all. The slices of the items come in the order
/// in which the backups were first added; a backup's file is "/srv/vault/<archive>.tib". The
/// location service knows the vault, and registers any other; the archive service names each
/// archive that a backup was added to. Safe on any thread; the service keeps a state of its own.
class ServedCatalog {
public:
  using Key = Gtob::Gxt::ItemKey;

  struct Backup {
    std::u16string Archive;
    std::u16string Name;
    std::uint64_t Time = 0;
    bool Deleted = false;
  };

  /// `vaultUri` is the vault's URI as the location service gives it: the local id of its nodes.
  ServedCatalog(Fake::FakeService& service, Fake::DataModel& model,
                std::u16string vaultUri = u"/srv/vault");

  /// Below the vault in the tree, and found by searches.
  Key AddItem(const Key& vault, const Key& key, std::u16string_view name);
  /// The item is in the backup; the catalog's report of that backup's items shows it with the
  /// attributes.
  void AddBackup(const Key& item, const Backup& backup, Por::Unit attributes = Por::Composite());

  /// The search queries that came, oldest first.
  std::vector<GctCatalogItemProvider::Plain::SearchQuery> GetSearches() const;

  Fake::ItemTree Tree;
  const Key MachineViewAll;
  const Key ServerViewAll;
  const Key MachineVault;
  const Key ServerVault;

private:
  struct State;

  std::shared_ptr<State> Shared;
  Fake::DataModel Model;
};

}  // namespace Testing
