#include "base/logging/bind.h"

#include <atomic>

#include "base/common/safe_assert.h"
#include "base/logging/logger.h"

namespace Logging {
namespace {

constinit std::atomic<bool> AnyMade = false;

}  // namespace

Bind::Bind() : Registered(!AnyMade.exchange(true)) {
  if (Registered)
    Common::RegisterTraceLogic(*this);
}

Bind::~Bind() {
  if (Registered)
    Common::UnregisterTraceLogic(*this);
}

void Bind::Trace(Common::TraceLevel level, Common::ErrorCode code, std::u16string_view text) {
  Logging_GetTracer().Trace(level, code, text);
}

void Bind::TraceSent(Common::TraceLevel level, Common::ErrorCode code, std::u16string_view text) {
  Logging_GetTracer().TraceSent(level, code, text);
}

void Bind::TraceError(Common::TraceLevel level, const Common::Error& error) {
  Logging_GetTracer().TraceError(level, error);
}

bool Bind::Keeps(Common::TraceLevel level) const {
  return Logging_GetTracer().Keeps(level);
}

Initialize::Initialize(Common::TraceLevel level) : Handle(Logging_Initialize(level)) {}

Initialize::~Initialize() {
  const bool released = Logging_Deinitialize(Handle);
  SAFE_ASSERT(released);
}

}  // namespace Logging
