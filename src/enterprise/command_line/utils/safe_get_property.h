#pragma once

#include "core/common/trace.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/common/por/unit.h"

// Reads for listings, which one damaged value must not stop. Kinds are exact: nothing is widened.

namespace CommandLine {

/// Null also when the parent is null or has no properties at all.
inline const Por::Unit* SafeFindProperty(const Por::Unit* parent, Por::Name name) {
  return parent && parent->Is<Por::Composite>() ? parent->FindProperty(name) : nullptr;
}

/// The fallback when the property is missing; the same, and a trace, when it is of another kind.
template <Por::ValueType T>
T SafeGetProperty(const Por::Unit* parent, Por::Name name, T fallback = {}) {
  const Por::Unit* value = SafeFindProperty(parent, name);
  if (!value)
    return fallback;
  if (value->Is<T>())
    return value->As<T>();
  Common::TraceError(Common::TraceLevel::Warning, Common::Error(Code::UnreadableProperty));
  return fallback;
}

}  // namespace CommandLine
