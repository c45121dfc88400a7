#pragma once

#include <cstdint>

#include "data/por/unit.h"

namespace CommandLine {

/// A copy of a command's environment, which may be null, with the property "ProcessPriority".
/// `priority` is the number of a ConfigurationManagement::PriorityConfiguration as it stands: this
/// function alone converts it to the services' scale. Throws unless the environment is a composite.
Por::Unit SetProcessPriority(const Por::Unit* environment, std::uint32_t priority);

}  // namespace CommandLine
