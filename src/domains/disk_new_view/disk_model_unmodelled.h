#pragma once

#include <memory>

#include "domains/disk_new_view/disk_model.h"

// The raw view of a model, for the tests that compare the view that a model holds with the one
// that they gave it or that a service answered. No code of the program reads it: its key is made
// by the tests alone (DiskModel::RawKey).

namespace DiskManagement {

/// The view that the model was made of, held.
std::shared_ptr<View> UnmodelledView(const DiskModel& model, DiskModel::RawKey key);

}  // namespace DiskManagement
