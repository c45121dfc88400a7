/*
 * Reads optional settings out of property composites through a few shared helpers. FindProperty
 * covers a null unit, ReadBoolProperty falls back on a default, and ReadArray converts a list
 * element by element; the readers built on them add little more than a property's name, a
 * converter and a default. Three flags of an item go through its own FindAttribute instead.
 */
#include "domains/item_tree/items/resolution_properties.h"

#include "base/common/text_conversion.h"
#include "data/por/array_utils.h"
#include "definitions/types/item_key/item_key_unit.h"

namespace Gtob::Human {

namespace {

constexpr Por::Name AlternativeNames = "AlternativeNames";

// The pointer leads into `unit`, so it must not be used after the unit is gone.
const Por::Unit* FindProperty(const Por::SharedUnit& unit, Por::Name name) {
  return unit ? unit->FindProperty(name) : nullptr;
}

bool ReadBoolProperty(const Por::SharedUnit& unit, Por::Name name, bool fallback) {
  const Por::Unit* value = FindProperty(unit, name);
  // The kind is tested before the value is taken, so a text under this name gives the fallback.
  return value && value->Is<bool>() ? value->As<bool>() : fallback;
}

template <class T>
std::vector<T> ReadArray(const Por::SharedUnit& unit, Por::Name name, T (*read)(const Por::Unit&)) {
  try {
    std::vector<T> values;
    if (const Por::Unit* array = FindProperty(unit, name)) {
      for (const Por::Unit& element : Por::GetArrayElements(*array))
        values.push_back(read(element));
    }
    return values;
  } catch (const Common::Error&) {
    // All or nothing: if the third of five elements fails to convert, the two already read are
    // dropped with `values`. Only Common::Error is caught; other exceptions reach the caller.
    return {};
  }
}

std::u16string ReadText(const Por::Unit& unit) {
  return unit.As<std::u16string>();
}

std::string ReadNarrowText(const Por::Unit& unit) {
  return Common::Utf16ToUtf8(unit.As<std::u16string>());
}

}  // namespace

bool IsResolveExpert(const Gxt::ItemType& type) {
  return ReadBoolProperty(type.Extensions, "ResolveExpert", false);
}

std::vector<std::u16string> GetTypeAlternativeNames(const Gxt::ItemType& type) {
  return ReadArray(type.Extensions, AlternativeNames, ReadText);
}

std::vector<std::string> GetResolveRoots(const Gxt::ItemType& type) {
  return ReadArray(type.Extensions, "ResolveRoots", ReadNarrowText);
}

std::vector<Gxt::ItemKey> GetFixedResolveRoots(const Gxt::ItemType& type) {
  return ReadArray(type.Extensions, "FixedResolveRoots", Gxt::ItemKeyFromUnit);
}

std::vector<std::string> GetResolveShadowLayer(const Gxt::ItemType& type) {
  return ReadArray(type.Extensions, "ResolveShadowLayer", ReadNarrowText);
}

std::vector<std::u16string> GetHumanPathRefs(const Gxt::ItemType& type) {
  return ReadArray(type.Extensions, "HumanPathRefs", ReadText);
}

std::vector<std::u16string> GetItemAlternativeNames(const Gxt::Item& item) {
  return ReadArray(item.Attributes, AlternativeNames, ReadText);
}

std::optional<bool> ReadCaseSensitiveResolveFlag(const Gxt::Item& item) {
  return item.FindAttribute<bool>("CaseSensitiveResolveFlag");
}

std::int32_t ReadHumanRouteType(const Gxt::Item& item) {
  return item.FindAttribute<std::int32_t>("HumanRouteType").value_or(0);
}

bool IsNegativeRouteType(const Gxt::Item& item) {
  // A missing attribute reads as 0, which is not negative, so path resolution does not pass over
  // an item without a route type.
  return ReadHumanRouteType(item) < 0;
}

bool ReadHumanMatchByDisplayName(const Por::SharedUnit& unit, bool fallback) {
  return ReadBoolProperty(unit, "HumanMatchByDisplayName", fallback);
}

std::optional<Gxt::ItemKey> ReadFixedHumanRoot(const Por::SharedUnit& context) {
  const Por::Unit* root = FindProperty(context, "FixedHumanRoot");
  if (!root)
    return std::nullopt;
  // Unlike ReadArray, this lets a failed conversion through, so a malformed root is not mistaken
  // for an absent one.
  return Gxt::ItemKeyFromUnit(*root);
}

}  // namespace Gtob::Human
