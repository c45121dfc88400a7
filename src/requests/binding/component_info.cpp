/*
 * Accepts method indices from 1 to the count, and answers the same two words for each.
 */
#include "requests/binding/component_info.h"

namespace Core {

Common::Error ComponentInfo::GetMethodInfo(std::int32_t index, MethodInfo& info) const {
  constexpr MethodInfo OfEveryMethod{0, 2};
  if (index < 1 || index > MethodCount)
    return Common::Error(NoSuchMethodCode);
  info = OfEveryMethod;
  return {};
}

}  // namespace Core
