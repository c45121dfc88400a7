#pragma once

#include <memory>
#include <string_view>

#include "base/common/dynamic_caster.h"

namespace CommandLine {

/// Something that a command leaves with the host for its later runs.
class StateItem : public Common::DynamicCasterImpl {};

class StateStore {
public:
  /// Null when nothing is stored under the key.
  virtual std::shared_ptr<StateItem> Get(std::string_view key) const = 0;
  virtual void Put(std::string_view key, std::shared_ptr<StateItem> item) = 0;

protected:
  ~StateStore() = default;
};

}  // namespace CommandLine
