#pragma once

#include <cstdint>

#include "base/common/trace.h"

namespace Logging {

/// Forwards every trace call to the log. Only the first one made in a process registers itself, so
/// that the host and an add-on do not log each call twice.
class Bind : public Common::TraceLogic {
public:
  Bind();
  Bind(const Bind&) = delete;
  Bind& operator=(const Bind&) = delete;
  ~Bind() override;

  void Trace(Common::TraceLevel level, Common::ErrorCode code, std::u16string_view text) override;
  void TraceSent(Common::TraceLevel level, Common::ErrorCode code,
                 std::u16string_view text) override;
  void TraceError(Common::TraceLevel level, const Common::Error& error) override;
  bool ReceivesAllLevels() const override { return true; }
  bool Keeps(Common::TraceLevel level) const override;

private:
  const bool Registered;
};

/// Keeps the log open at `level` for as long as it lives.
class Initialize final : private Bind {
public:
  explicit Initialize(Common::TraceLevel level);
  ~Initialize() override;

private:
  const std::uint32_t Handle;
};

}  // namespace Logging
