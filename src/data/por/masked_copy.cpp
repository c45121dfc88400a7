#include "data/por/masked_copy.h"

#include <algorithm>

#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "data/por/copy.h"

namespace Por::Util {
namespace {

constexpr std::string_view SecretWords[] = {"password", "passwd", "passphrase",
                                            "cred",     "secret", "token"};

Unit Hide(const Unit& secret) {
  Unit mask = SecretMask;
  for (const auto& [name, value] : secret.GetTraits()) {
    if (value.IsNil())
      mask.AddTrait(name);
  }
  return mask;
}

bool HasSecretKey(const Composite& entry) {
  const Unit* key = entry.Find(MapKeyName);
  return key && key->Is<std::u16string>() &&
         IsSecretName(Common::Utf16ToUtf8(key->As<std::u16string>()));
}

Unit MaskNamed(const NamedUnit& item) {
  return IsSecretName(item.Name) ? Hide(item.Value) : MaskedCopy(item.Value);
}

Unit MaskValue(const Unit& unit) {
  if (const Array* elements = unit.AsIf<Array>()) {
    Array masked(elements->size());
    std::ranges::transform(*elements, masked.begin(), MaskedCopy);
    return masked;
  }
  if (const Composite* properties = unit.AsIf<Composite>()) {
    std::vector<Property> masked;
    masked.reserve(properties->size());
    for (const Property& property : *properties) {
      const bool isSecretEntry = property.Name == MapValueName && HasSecretKey(*properties);
      masked.push_back({property.Name, isSecretEntry ? Hide(property.Value) : MaskNamed(property)});
    }
    return Composite(std::move(masked));
  }
  return CopyUnitValue(unit);
}

}  // namespace

bool IsSecretName(Name name) {
  return std::ranges::any_of(SecretWords, [&](std::string_view word) {
    return !std::ranges::search(name, word, {}, Common::ToAsciiLower<char>).empty();
  });
}

Unit MaskedCopy(const Unit& unit) {
  if (unit.HasTrait(TraitName::Obscured))
    return Hide(unit);
  Unit masked = MaskValue(unit);
  for (const Trait& trait : unit.GetTraits())
    masked.AddTrait(trait.Name, MaskNamed(trait));
  return masked;
}

}  // namespace Por::Util
