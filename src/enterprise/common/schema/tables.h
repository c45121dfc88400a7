#pragma once

// What a generated source needs for its tables. Nothing else includes this.

#include <cstddef>

#include "enterprise/common/schema/container_type.h"
#include "enterprise/common/schema/optional_type.h"
#include "enterprise/common/schema/record_type.h"

namespace Schema {

constexpr Serialization::MetaInfoTrait FlagTrait(std::string_view key) {
  return {key, Serialization::MetaInfoTrait::NilValue};
}

constexpr Serialization::MetaInfoTrait TextTrait(std::string_view key, std::string_view text) {
  return {key, Serialization::MetaInfoTrait::StringValue, text};
}

}  // namespace Schema
