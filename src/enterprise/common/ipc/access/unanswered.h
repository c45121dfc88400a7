#pragma once

#include "core/common/error.h"

namespace Binding {

/// Whether a call has failed without the service's word: its connection was lost, or its reply
/// cannot be read. Unlike a refusal, that tells nothing, not even that the call was not carried
/// out.
bool IsUnanswered(const Common::Error& outcome);

}  // namespace Binding
