#pragma once

#include <memory>

#include "domains/disk_new_view/disk_model_unmodelled.h"

// The raw view of a model, as the tests compare it: the key to it is theirs alone.

namespace Testing {

struct UnmodelledViews {
  static DiskManagement::DiskModel::RawKey Key() { return {}; }
};

}  // namespace Testing

namespace DiskManagement {

inline std::shared_ptr<View> UnmodelledView(const DiskModel& model) {
  return UnmodelledView(model, Testing::UnmodelledViews::Key());
}

}  // namespace DiskManagement
