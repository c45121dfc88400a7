/*
 * Plays the service's backup catalog for the tests from data held in memory. AddItem puts an item
 * both into the tree, which answers listings, and into the shared State, which answers searches;
 * AddBackup adds backups to that State alone. The constructor hands the State to the catalog views
 * and to the handlers for locations and archives, so all of them answer from the same data. One
 * mutex guards it, and each search is recorded for GetSearches.
 */
#include "tests/cli/nodes/served_catalog.h"

#include <mutex>
#include <set>

#include "base/common/text_conversion.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "interfaces/archive.h"
#include "interfaces/location.h"
#include "tests/support/fake_service/items/catalog_views.h"

namespace Testing {

using namespace GctCatalogItemProvider::Plain;
using Gtob::Gxt::Item;
using Text = std::u16string;

namespace {

constexpr std::u16string_view StorageUri = u"/srv/vault";
constexpr Common::ErrorCode NotFoundCode = 0x40011;

/// '*' for any text, every other character for itself.
bool Matches(std::u16string_view name, std::u16string_view pattern) {
  // A used-up pattern matches only a used-up name, so rep does not match report.txt.
  if (pattern.empty())
    return name.empty();
  // The star either ends here or takes one character and stays. For rep* and report.txt the first
  // three letters pair off, then the star takes ort.txt one by one until both sides are empty.
  if (pattern.front() == u'*')
    return Matches(name, pattern.substr(1)) || (!name.empty() && Matches(name.substr(1), pattern));
  return !name.empty() && name.front() == pattern.front() &&
         Matches(name.substr(1), pattern.substr(1));
}

}  // namespace

// The data behind the answers. Its methods lock Mutex themselves and must not call each other, as
// a std::mutex cannot be locked again by the thread that holds it.
struct ServedCatalog::State {
  struct Found {
    Key Vault;
    Item Content;
  };
  struct Slice {
    Backup Info;
    std::vector<std::pair<Key, Por::Unit>> Items;
    // Archive docs lies in /srv/vault/docs.tib, whatever the vault's URI is. Backups of one
    // archive share the file.
    Text GetFile() const { return Text(StorageUri) + u"/" + Info.Archive + u".tib"; }
  };

  Por::Array GetSlices(const std::vector<Key>& keys) {
    const std::lock_guard lock(Mutex);
    Por::Array rows;
    for (const Slice& slice : Slices) {
      // A backup gives one row if it holds at least one of the keys, however many of them it
      // holds. Without keys there are no rows.
      if (std::ranges::none_of(
              slice.Items, [&](auto& item) { return std::ranges::count(keys, item.first) > 0; }))
        continue;
      rows.push_back(Por::Composite{
          {"SliceKey", Gtob::Gxt::ItemKeyToUnit(
                           {slice.GetFile() + u"/" + slice.Info.Name, "mms::catalog::slice"})},
          {"ItemSliceName", slice.Info.Name},
          {"ItemSliceFile", slice.GetFile()},
          {"ItemSliceTime", slice.Info.Time},
          {"IsSliceDeleted", slice.Info.Deleted}});
    }
    return rows;
  }

  // Goes by the file alone, so the items of all backups in that archive are answered, in the order
  // in which they were added.
  Por::Array GetItemsOf(const Text& file, const std::vector<Key>& keys) {
    const std::lock_guard lock(Mutex);
    Por::Array rows;
    for (const Slice& slice : Slices) {
      if (slice.GetFile() != file)
        continue;
      for (const auto& [key, attributes] : slice.Items) {
        if (std::ranges::count(keys, key) > 0)
          rows.push_back(Fake::ItemToRow({.ID = key, .Attributes = Por::Share(attributes)}));
      }
    }
    return rows;
  }

  Por::Array Search(const Por::Unit& pattern) {
    const std::lock_guard lock(Mutex);
    const SearchQuery query(pattern);
    // Recorded before anything is filtered, so a search that finds nothing counts too.
    Searches.push_back(query);
    std::set<Text> vaults;
    for (const auto& [uri, logon] : query.GetLocationsList())
      vaults.insert(uri);
    Por::Array rows;
    for (const Found& found : Items) {
      // An empty list of locations stands for every vault. The logons are not checked.
      if (!vaults.empty() && !vaults.contains(found.Vault.GetLocalID()))
        continue;
      if (!query.HasNamePattern() || Matches(found.Content.DisplayedName, query.GetNamePattern()))
        rows.push_back(Fake::ItemToRow(found.Content));
    }
    return rows;
  }

  LocationManagement::Location FindLocation(const Text& uri) {
    const std::lock_guard lock(Mutex);
    // The prefix lets the file of an archive, such as /srv/vault/docs.tib, lead to its vault as
    // well.
    if (uri == VaultUri || uri.starts_with(StorageUri))
      return {.LocationUri = VaultUri,
              .Settings = {.Name = u"vault", .StorageUri = Text(StorageUri)}};
    if (!Registered.contains(uri))
      throw Common::Error(NotFoundCode, u"No such location.");
    return {.LocationUri = uri, .Settings = {.Name = u"new", .StorageUri = uri}};
  }

  std::vector<ArchiveManagement::ArchiveInfo> GetArchives(const std::vector<Text>& files) {
    const std::lock_guard lock(Mutex);
    std::vector<ArchiveManagement::ArchiveInfo> archives;
    for (const Text& file : files) {
      for (const Slice& slice : Slices) {
        if (slice.GetFile() == file) {
          archives.push_back({.ArchiveUri = file, .Settings = {.Name = slice.Info.Archive}});
          // One record for a file is enough, even if several backups lie in it. A file that no
          // backup has gets none.
          break;
        }
      }
    }
    return archives;
  }

  std::mutex Mutex;
  Text VaultUri;
  std::vector<Found> Items;
  std::vector<Slice> Slices;
  std::set<Text> Registered;
  std::vector<SearchQuery> Searches;
};

ServedCatalog::ServedCatalog(Fake::FakeService& service, Fake::DataModel& model, Text vaultUri)
  : Tree(model),
    MachineViewAll(Tree.Add(Tree.GetRoot(),
                            {u"F3E46BEF-A016-4826-B753-D6A5CC05D675", "mms::catalog::view_all"},
                            u"All vaults")),
    ServerViewAll(Tree.Add(Tree.GetRoot(),
                           {u"F3E46BEF-A016-4826-B753-D6A5CC05D675", "hms::catalog::view_all"},
                           u"All vaults")),
    MachineVault(Tree.Add(MachineViewAll, {vaultUri, "mms::catalog::vault"}, u"vault")),
    ServerVault(Tree.Add(ServerViewAll, {vaultUri, "hms::catalog::vault"}, u"vault")),
    Shared(std::make_shared<State>()),
    Model(model) {
  // The vault keys above were copied from vaultUri, so it may be moved only now. It is set before
  // any handler that reads it is in place.
  Shared->VaultUri = std::move(vaultUri);
  // The handlers hold the State through this pointer and not through the ServedCatalog, so it
  // lives as long as they do.
  const std::shared_ptr<State> state = Shared;
  Fake::AnswerCatalogViews(Model, state);

  using namespace LocationManagement;
  service.Handle(
      LocationManager::FindLocation,
      [state](const Text& uri, auto&, bool, Location& found) { found = state->FindLocation(uri); });
  service.Handle(LocationManager::CreateLocation,
                 [state](const CreateLocationInputParameters& storage, auto&) {
                   // This handler writes to the State directly and has to lock it; the other two
                   // leave that to the methods they call.
                   const std::lock_guard lock(state->Mutex);
                   state->Registered.insert(storage.Uri);
                 });
  service.Handle(ArchiveManagement::ArchiveManager::GetArchivesInfo,
                 [state](const std::vector<Text>& files, auto&, auto& archives) {
                   archives = state->GetArchives(files);
                 });
}

ServedCatalog::Key ServedCatalog::AddItem(const Key& vault, const Key& key,
                                          std::u16string_view name) {
  Tree.Add(vault, key, name);
  const std::lock_guard lock(Shared->Mutex);
  // Search compares the local ID of this parent with the locations asked for, so an item added
  // below a folder is not found by its vault's URI.
  Shared->Items.push_back(
      {vault,
       {.ID = key, .PathElement = Text(name), .DisplayedName = Text(name), .Parents = {vault}}});
  return key;
}

void ServedCatalog::AddBackup(const Key& item, const Backup& backup, Por::Unit attributes) {
  const std::lock_guard lock(Shared->Mutex);
  auto slice = std::ranges::find_if(Shared->Slices, [&](const State::Slice& known) {
    return known.Info.Archive == backup.Archive && known.Info.Name == backup.Name;
  });
  // A backup is known by its archive and name together, and later calls for it add only an item.
  // The iterator is taken anew, as the insertion may move the elements.
  if (slice == Shared->Slices.end())
    slice = Shared->Slices.insert(slice, {backup, {}});
  slice->Items.emplace_back(item, std::move(attributes));
}

std::vector<SearchQuery> ServedCatalog::GetSearches() const {
  // The copy is made under the lock, so the caller can read it freely afterwards.
  const std::lock_guard lock(Shared->Mutex);
  return Shared->Searches;
}

}  // namespace Testing
