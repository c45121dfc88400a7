#pragma once

#include <memory>

#include "domains/disk_new_view/disk_model.h"

// The raw view of a model, for the callers that still read the view's fields for themselves
// rather than the model's members. Each is named in the architecture check (UNMODELLED in
// tests/architecture/check.py), which refuses this function anywhere else: a caller moved onto
// the model leaves that list, and no new one joins it.

namespace DiskManagement {

/// The view that the model was made of, held.
std::shared_ptr<View> UnmodelledView(const DiskModel& model);

}  // namespace DiskManagement
