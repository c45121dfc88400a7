#pragma once

#include <cstdint>

#include "base/common/trace.h"

// The process's diagnostic log, written to standard error. It is silent until it is initialised
// with a level, and filters by that level itself.

/// The level that HALVANE_TRACE asks for: "debug", "information", "warning", "error" or "critical".
/// Silent for anything else.
Common::TraceLevel Logging_GetRequestedLevel();

/// Lets calls of `level` and above through until the returned handle, never 0, is given back.
std::uint32_t Logging_Initialize(Common::TraceLevel level);
/// False when the handle is not the current one.
bool Logging_Deinitialize(std::uint32_t handle);

Common::TraceLogic& Logging_GetTracer();
