#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "enterprise/common/schema/type.h"

namespace Testing {

using ValueUser = std::function<void(void* value)>;

struct DeclaredType {
  std::string_view Name;
  const Schema::CompoundType& Description;
  /// Lends out a default-constructed value.
  void (*WithNew)(const ValueUser& use);
};

template <typename T>
void WithNew(const ValueUser& use) {
  T value;
  use(&value);
}

/// Every struct, family and record. The definition compiler writes this function.
std::vector<DeclaredType> DeclaredTypes();

}  // namespace Testing
