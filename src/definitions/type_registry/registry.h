#pragma once

#include <cstdint>
#include <vector>

#include "data/schema/record_type.h"
#include "requests/binding/component_info.h"

// Every declared interface and record. The lists are generated, so nothing registers itself while
// the program loads and nothing can be lost in linking. They never change; any thread may ask.

namespace Definitions {

/// In the order of their ids.
std::vector<const Core::ComponentInfo*> Components();
/// One list for each domain.
std::vector<Schema::RecordList> Records();

/// Null when there is none.
const Core::ComponentInfo* FindComponent(std::uint32_t id);

}  // namespace Definitions
