#include "definitions/types/vm/exclude_disks_flag.h"

#include "data/por/unit.h"

namespace VM {

void AddExcludeDisksFlag(Por::Unit& request) {
  request.AddProperty("ExcludeDisks", true);
}

}  // namespace VM
