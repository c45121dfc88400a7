#pragma once

#include <memory>

#include "data/schema/type.h"

namespace Por {
class Unit;
using SharedUnit = std::shared_ptr<const Unit>;
}  // namespace Por

namespace Schema {

/// A Por::SharedUnit, which may be null.
class UnitType final : public CompoundType {
public:
  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;
};

inline constexpr UnitType AnyUnit{};

}  // namespace Schema
