#pragma once

#include "tests/support/fake_service/views/data_model.h"

namespace Sample {

/// One small library: two drives, six slots, and five tapes in two pools.
void AddTapeLibrary(Fake::DataModel& model);

}  // namespace Sample
