#pragma once

#include <cstdint>

#include "interfaces/profile_vault.h"

namespace Sal {

/// Who calls the profile vault: the file names of the program and of the command library, which
/// holds this code, and the tag of the calling place.
AccessManagement::RequestOrigin MakeRequestOrigin(std::uint64_t queryTag);

}  // namespace Sal
