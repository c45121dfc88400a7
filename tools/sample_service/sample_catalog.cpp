#include "tools/sample_service/sample_catalog.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "definitions/types/item_key/item_key_unit.h"
#include "interfaces/location.h"
#include "tests/support/fake_service/items/catalog_views.h"
#include "tools/sample_service/sample_vaults.h"
#include "types/catalog.h"

namespace Sample {
namespace {

using GctCatalogItemProvider::Plain::SearchQuery;
using Gtob::Gxt::Item;
using Key = Gtob::Gxt::ItemKey;
using Text = std::u16string;

constexpr const char16_t* ViewAllId = u"F3E46BEF-A016-4826-B753-D6A5CC05D675";

/// '*' for any text, '?' for one character, every other character for itself.
bool Matches(std::u16string_view name, std::u16string_view pattern) {
  if (pattern.empty())
    return name.empty();
  if (pattern.front() == u'*')
    return Matches(name, pattern.substr(1)) || (!name.empty() && Matches(name.substr(1), pattern));
  return !name.empty() && (pattern.front() == u'?' || name.front() == pattern.front()) &&
         Matches(name.substr(1), pattern.substr(1));
}

Text LastElement(const Text& path) {
  return path.substr(path.rfind(u'/') + 1);
}

}  // namespace

struct Catalog::State {
  struct Backup {
    Text Vault;
    Text Archive;
    Text Id;
    std::int64_t Time = 0;
    std::vector<Key> Items;
    /// The backup's URI, which the catalog gives as the file of the backup.
    Text Uri;
    const Text& File() const { return Uri; }
  };

  Por::Array GetSlices(const std::vector<Key>& keys) {
    const std::lock_guard lock(Mutex);
    Por::Array rows;
    for (const Backup& backup : Backups) {
      if (std::ranges::none_of(backup.Items,
                               [&](const Key& item) { return std::ranges::count(keys, item) > 0; }))
        continue;
      rows.push_back(Por::Composite{
          {"SliceKey", Gtob::Gxt::ItemKeyToUnit({backup.Uri, "mms::catalog::slice"})},
          {"ItemSliceName", backup.Id},
          {"ItemSliceFile", backup.File()},
          {"ItemSliceTime", static_cast<std::uint64_t>(backup.Time)},
          {"IsSliceDeleted", false}});
    }
    return rows;
  }

  Por::Array GetItemsOf(const Text& file, const std::vector<Key>& keys) {
    const std::lock_guard lock(Mutex);
    Por::Array rows;
    for (const Backup& backup : Backups) {
      if (backup.File() != file)
        continue;
      for (const Key& item : backup.Items) {
        if (std::ranges::count(keys, item) == 0)
          continue;
        Item row = Files.at(item.GetLocalID());
        row.Attributes = Por::Share(
            Por::Composite{{"RestorePath", item.GetLocalID()}, {"RealType", u"dms:file"}});
        rows.push_back(Fake::ItemToRow(row));
      }
    }
    return rows;
  }

  Por::Array Search(const Por::Unit& pattern) {
    const std::lock_guard lock(Mutex);
    const SearchQuery query(pattern);
    std::vector<Text> vaults;
    for (const auto& [uri, logon] : query.GetLocationsList())
      vaults.push_back(uri);
    Por::Array rows;
    for (const auto& [key, file] : Files) {
      if (!vaults.empty() && std::ranges::count(vaults, file.Parents.front().GetLocalID()) == 0)
        continue;
      if (!query.HasNamePattern() || Matches(file.DisplayedName, query.GetNamePattern()))
        rows.push_back(Fake::ItemToRow(file));
    }
    return rows;
  }

  LocationManagement::Location FindVault(const Text& uri, const Sample::Vaults& storage) {
    const Text asked = Sample::Vaults::AnsweredName(uri);
    {
      const std::lock_guard lock(Mutex);
      // Also the vault of a backup that the catalog names.
      for (const auto& [vault, nodes] : Vaults) {
        if (asked == vault || asked.starts_with(vault + u"#"))
          return {.LocationUri = vault,
                  .Settings = {.Name = LastElement(vault), .StorageUri = vault}};
      }
    }
    // Any other is taken as it is answered, if the machine knows it.
    storage.CheckLocation(uri);
    return {.LocationUri = asked, .Settings = {.StorageUri = asked}};
  }

  std::mutex Mutex;
  std::vector<Backup> Backups;
  /// By path, the files that any backup holds, each below its vault.
  std::map<Text, Item> Files;
  /// By URI, the vault's node in each view.
  std::map<Text, std::pair<Key, Key>> Vaults;
};

Catalog::Catalog(Fake::FakeService& service, Fake::DataModel& model, Fake::ItemTree tree,
                 const Vaults& storage)
  : Tree(std::move(tree)), Shared(std::make_shared<State>()) {
  const std::shared_ptr<State> state = Shared;
  Fake::AnswerCatalogViews(model, state);
  service.Handle(
      LocationManagement::LocationManager::FindLocation,
      [state, &storage](const Text& uri, auto&, bool, LocationManagement::Location& found) {
        found = state->FindVault(uri, storage);
      });
}

void Catalog::AddBackup(const Text& backupUri, std::int64_t time, const std::vector<Text>& files) {
  const std::size_t hash = backupUri.find(u'#');
  const std::size_t last = backupUri.rfind(u'/');
  const std::size_t archiveStart = backupUri.rfind(u'/', last - 1) + 1;
  const Text vault = backupUri.substr(0, hash);
  State::Backup backup{.Vault = vault,
                       .Archive = backupUri.substr(archiveStart, last - archiveStart),
                       .Id = backupUri.substr(last + 1),
                       .Time = time,
                       .Uri = backupUri};

  const std::lock_guard lock(Shared->Mutex);
  if (!Shared->Vaults.contains(vault)) {
    const auto machineView =
        Tree.Add(Tree.GetRoot(), {ViewAllId, "mms::catalog::view_all"}, u"All vaults");
    const auto serverView =
        Tree.Add(Tree.GetRoot(), {ViewAllId, "hms::catalog::view_all"}, u"All vaults");
    Shared->Vaults.emplace(vault,
                           std::pair{Tree.Add(machineView, {vault, "mms::catalog::vault"}, vault),
                                     Tree.Add(serverView, {vault, "hms::catalog::vault"}, vault)});
  }
  const Key vaultNode = Shared->Vaults.at(vault).first;
  for (const Text& path : files) {
    const Key key{path, "mms::catalog::item"};
    if (!Shared->Files.contains(path)) {
      Tree.Add(vaultNode, key, LastElement(path));
      Shared->Files.emplace(path, Item{.ID = key,
                                       .PathElement = LastElement(path),
                                       .DisplayedName = LastElement(path),
                                       .Parents = {vaultNode}});
    }
    backup.Items.push_back(key);
  }
  Shared->Backups.push_back(std::move(backup));
}

}  // namespace Sample
