#pragma once

#include <initializer_list>

#include "data/serialize/scopes.h"

namespace Testing {

/// Runs `action` inside the elements of the given names, each nested in the one before.
template <class Side, class Action>
void Within(Side& side, std::span<const char* const> names, Action&& action) {
  if (names.empty())
    return action();
  using Scope =
      std::conditional_t<std::derived_from<Side, Serialization::Serializer>,
                         Serialization::WriteMetaInfoScope, Serialization::ReadMetaInfoScope>;
  const Scope element(side, {names.front()});
  Within(side, names.subspan(1), action);
}

template <class Side, class Action>
void Within(Side& side, std::initializer_list<const char*> names, Action&& action) {
  Within(side, std::span(names.begin(), names.size()), action);
}

}  // namespace Testing
