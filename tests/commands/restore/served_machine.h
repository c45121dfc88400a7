#pragma once

#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/served_target/served_target.h"

namespace Testing {

/// The host's own target, in this process, on a fake machine with archives and disks.
class ServedMachine : public ServedTarget {
protected:
  Fake::DiskManager Disks{Service, Tree, Model};
};

}  // namespace Testing
