#pragma once

#include "base/common/error.h"

namespace Binding {

/// Whether a call has failed without the service's word: its connection was lost, its reply
/// cannot be read, or an interrupt has cut the wait for it short. Unlike a refusal, that tells
/// nothing, not even that the call was not carried out.
bool IsUnanswered(const Common::Error& outcome);

/// Whether the call's connection was lost, so that the calls after it cannot be answered either.
bool IsConnectionLost(const Common::Error& outcome);

}  // namespace Binding
