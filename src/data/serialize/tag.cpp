#include "data/serialize/tag.h"

#include <algorithm>

namespace Serialization {
namespace {

bool SameList(const MetaInfo& left, const MetaInfo& right) {
  if (!left || !right)
    return !left && !right;
  return std::ranges::equal(*left, *right);
}

}  // namespace

bool Tag::SameMetaInfo(const Tag& left, const Tag& right) {
  return SameList(left.TypeInfo, right.TypeInfo) && SameList(left.ValueInfo, right.ValueInfo);
}

}  // namespace Serialization
