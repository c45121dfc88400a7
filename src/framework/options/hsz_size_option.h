#pragma once

#include <optional>

#include "framework/options/option_consumer_base.h"
#include "framework/utils/size.h"

namespace CommandLine {

/// "--hsz_size": a size, or "unallocated" for all the space that no volume takes.
class HszSizeOption final : public OptionConsumerBase {
public:
  HszSizeOption() : OptionConsumerBase("hsz_size") {}

  /// Nothing for "unallocated" too.
  const std::optional<Utils::Size>& GetSize() const { return Size; }

  bool IsUnallocated() const { return IsGiven() && !Size; }
  bool HasSizeInSectors() const { return Size && Size->Unit == Utils::SizeMeasureUnit::Sectors; }
  bool HasAbsoluteSize() const { return Size && !HasSizeInSectors(); }

private:
  ValueShape GetShape() const override { return ValueShape::Text; }
  bool DoConsume(const CommandOption& option) override;

  std::optional<Utils::Size> Size;
};

}  // namespace CommandLine
