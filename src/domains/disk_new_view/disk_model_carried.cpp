#include "domains/disk_new_view/disk_model.h"
#include "interfaces/migration.h"

// The one record that carries a model's view out of the client: a recovery into a virtual machine
// hands the migration service the view that its disk manager planned, and the service performs
// it. The record is written as the view stands, so what reaches the wire is the model's view.

namespace DiskManagement {

void DiskModel::GiveTo(MigrationManagement::VMRestoreParameters& parameters) const {
  parameters.DMView = Sent(Passage{});
}

}  // namespace DiskManagement
