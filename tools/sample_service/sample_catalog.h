#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_service/items/item_tree.h"

namespace Sample {

class Vaults;

/// The catalog of backed-up files that the node commands browse and search: a view of all vaults
/// for the machine and one for a management server, each vault below them, and the files of the
/// backups that are catalogued below their vault. Safe on any thread.
class Catalog {
public:
  /// A location that the catalog does not name is looked up in `storage`, which must outlive the
  /// service's handlers.
  Catalog(Fake::FakeService& service, Fake::DataModel& model, Fake::ItemTree tree,
          const Vaults& storage);

  /// Catalogues the files of a backup: `backupUri` is its URI, "<vault>#arl:.../<archive>/<id>".
  void AddBackup(const std::u16string& backupUri, std::int64_t time,
                 const std::vector<std::u16string>& files);

private:
  struct State;

  Fake::ItemTree Tree;
  std::shared_ptr<State> Shared;
};

}  // namespace Sample
