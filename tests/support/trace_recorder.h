/*
 * Registers itself as a trace logic for as long as it lives and collects each traced text as UTF-8
 * under a mutex, so that a test can read what was traced.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "base/common/trace.h"

namespace Testing {

/// Keeps, as text, what is traced at any level while it lives.
class TraceRecorder final : private Common::TraceLogic {
public:
  TraceRecorder() { Common::RegisterTraceLogic(*this); }
  ~TraceRecorder() override { Common::UnregisterTraceLogic(*this); }

  // Copies under the lock, so the caller can walk the result while other threads still trace.
  std::vector<std::string> Lines() const {
    const std::lock_guard lock(Mutex);
    return Recorded;
  }

private:
  void Trace(Common::TraceLevel, Common::ErrorCode, std::u16string_view text) override {
    const std::lock_guard lock(Mutex);
    Recorded.push_back(Common::Utf16ToUtf8(text));
  }
  // Takes no lock itself, because Trace locks the mutex, which is not recursive.
  void TraceError(Common::TraceLevel level, const Common::Error& error) override {
    Trace(level, error.GetCode(), Common::FormatErrorText(error, {}));
  }
  bool ReceivesAllLevels() const override { return true; }

  mutable std::mutex Mutex;
  std::vector<std::string> Recorded;
};

}  // namespace Testing
