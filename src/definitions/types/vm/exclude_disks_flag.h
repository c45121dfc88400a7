#pragma once

namespace Por {
class Unit;
}

namespace VM {

/// Asks that the answer to `request`, a composite, leave out the disks of a virtual machine.
void AddExcludeDisksFlag(Por::Unit& request);

}  // namespace VM
