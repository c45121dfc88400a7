/*
 * Turns the meta-information of a tag into traits of a unit, with the key of each entry as the
 * trait's name.
 */
#include "data/serialize/por/meta_info_traits.h"

#include "base/common/safe_assert.h"
#include "base/common/text_conversion.h"
#include "data/serialize/por/error_codes.h"
#include "messages/serialization.h"

namespace Por::Serialization {
namespace {

using ::Serialization::MetaInfoTrait;

Unit ValueOf(const MetaInfoTrait& trait) {
  if (trait.Kind() == MetaInfoTrait::StringValue)
    return Common::Utf8ToUtf16(trait.Value());
  // A flag has no value of its own, so its trait is Nil and only its presence tells anything.
  if (trait.Kind() == MetaInfoTrait::NilValue)
    return {};
  SAFE_ASSERT(false && "Unknown trait value type!");
  throw Common::Error(Code::NullUnit, Msg::NullUnitsForbidden).SetDebugTraceLevel();
}

}  // namespace

void AddMetaInfoTraits(Unit& unit, const ::Serialization::MetaInfo& traits) {
  if (!traits)
    return;
  for (const MetaInfoTrait& trait : *traits)
    unit.AddTrait(trait.Key(), ValueOf(trait));
}

}  // namespace Por::Serialization
