#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "base/common/guid.h"
#include "data/schema/scalar_type.h"
#include "data/schema/struct_type.h"
#include "requests/binding/method.h"

// What the holds of answers, by key and by place, share: a key as the text that they compare, the
// struct that an answer's items are, and the names that their refusals give.

namespace Binding {

/// A key as text: a GUID in its one form, so that texts compare as the GUIDs do. The null GUID
/// is no key, as an empty text is none.
inline std::u16string KeyText(const Schema::Type& type, const void* key) {
  if (&type == &Schema::Scalar<std::u16string>)
    return *static_cast<const std::u16string*>(key);
  if (&type == &Schema::Scalar<Common::Guid>) {
    const auto& id = *static_cast<const Common::Guid*>(key);
    return id.IsNull() ? std::u16string() : Common::GuidToText(id);
  }
  throw std::logic_error("A key is a text or a GUID.");
}

inline const Schema::StructType& StructOf(const Schema::Type& type) {
  const auto* found = dynamic_cast<const Schema::StructType*>(&type);
  if (!found)
    throw std::logic_error("An answer by key is a struct, or a list of them.");
  return *found;
}

/// The method as a refusal names it: `Interface.Method`.
std::u16string MethodName(const RequestDescriptor& descriptor);

/// Keys as a refusal lists them: each quoted, without the password that a URI may hold, and
/// `nothing` for none.
std::u16string Listed(const std::vector<std::u16string>& keys);

}  // namespace Binding
