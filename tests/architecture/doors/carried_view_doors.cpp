// The one record that a model's request puts its view into, and each way that a caller could write
// to have the view given to something else, or to read it there. As it stands, this file makes the
// request of a recovery into a virtual machine and compiles; compile_doors.py compiles it again
// once for each WAY below and holds the compiler to refusing it, for the reason given.

#include <memory>

#include "domains/disk_new_view/disk_model.h"
#include "interfaces/migration.h"

namespace {

/// A record of one's own, with a field named as the one that carries the view.
struct OwnRecord {
  std::shared_ptr<DiskManagement::View> DMView;
};

/// A record that passes for the parameters.
struct PassingRecord : MigrationManagement::VMRestoreParameters {};

[[maybe_unused]] void GiveTheView(const DiskManagement::DiskModel& model) {
  MigrationManagement::VMRestoreParameters parameters;
  [[maybe_unused]] const Binding::RequestPtr request = model.Restore(parameters);
#if WAY == 40  // to the parameters of a backup, which carry a view too: "use of deleted function"
  MigrationManagement::VMBackupParameters backup;
  (void)model.Restore(backup);
#elif WAY == 41  // to a record of one's own: "use of deleted function"
  OwnRecord own;
  (void)model.Restore(own);
#elif WAY == 42  // to a record derived from the parameters: "use of deleted function"
  PassingRecord passing;
  (void)model.Restore(passing);
#elif WAY == 43  // the request of the recovery made without the model: "could not convert"
  MigrationManagement::MigrationManager::MakeRestoreRequest(parameters);
#elif WAY == 44  // ... with a key made here: "is private within this context"
  MigrationManagement::MigrationManager::MakeRestoreRequest({}, parameters);
#endif
}

}  // namespace
