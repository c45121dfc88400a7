#pragma once

#include <string>
#include <string_view>

#include "data/schema/schema.h"
#include "tests/support/scoped_variable.h"

// For tests that hold generated types to literal packets.

namespace Testing {

/// A whole packet around its elements.
std::string Packet(std::string_view elements);

/// The traits block of a type that has only its name.
std::string IsTrait(std::string_view typeName);

/// The contents of the element of a value, as they stand in a packet, and back.
std::string WriteElements(const Schema::CompoundType& type, const void* value);
void ReadElements(const Schema::CompoundType& type, std::string_view elements, void* value);

template <Schema::Generated T>
std::string Elements(const T& value) {
  return WriteElements(Schema::TypeOf(value), &value);
}

template <Schema::Generated T>
T FromElements(std::string_view elements, T value = {}) {
  ReadElements(Schema::TypeOf(value), elements, &value);
  return value;
}

/// Gives the obscurer a key and a marker for as long as it lives.
struct ScopedObscurerKey {
  ScopedVariable Key{"HALVANE_OBSCURER_KEY", "0123456789abcdef"};
  ScopedVariable Marker{"HALVANE_OBSCURER_MARKER", "0123456789a"};

  /// What "open sesame" becomes under them.
  const std::string OpenSesame = "55oh0T0PHTN8ZxEJOw5jJ4oTEEQsAj4KtExuTzSJxgeRwbpB+/jgePOugPE=";
};

}  // namespace Testing
