#pragma once

#include <mutex>

namespace Common {

/// The recursive lock of the process-wide registries. It is initialised at compile time, so a
/// static one works before any constructor has run, and it makes no system call while uncontended.
using CriticalSection = std::recursive_mutex;

}  // namespace Common
