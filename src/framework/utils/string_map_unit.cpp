/*
 * Makes a tree from a flat map of texts, in one of two ways: by decoding the entry under the
 * reserved key, or by building a composite from the entries.
 */
#include "framework/utils/string_map_unit.h"

#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/errors.h"
#include "data/por/text_properties.h"
#include "data/por/walking_route.h"
#include "messages/serialization.h"

namespace CommandLine::Utils {
namespace {

constexpr char EncodedTreeKey[] = "316E1DFB-0850-4BF9-91EB-6B80D368C870";
constexpr Por::Name StringMapTrait = "StringMap";

std::optional<Por::Unit> DecodeTree(std::string_view encoded) {
  const auto bytes = Common::Base64Decode(encoded);
  if (!bytes)
    throw Common::Error(Por::Code::Corrupted, Msg::EncodedTreeIsNotBase64);
  return Por::Util::ReadUnitFromBlob(*bytes);
}

}  // namespace

std::optional<Por::Unit> ReadStringMapUnit(const std::map<std::string, std::string>& map) {
  // The reserved key decides alone: other entries beside it are ignored.
  if (const auto encoded = map.find(EncodedTreeKey); encoded != map.end())
    return DecodeTree(encoded->second);

  std::map<std::u16string, std::u16string> texts;
  // The keys and values are widened first, as the properties take UTF-16 texts. An empty map still
  // gives a composite with the trait.
  for (const auto& [key, value] : map)
    texts.emplace(Common::Widen(key), Common::Widen(value));
  Por::Unit unit = Por::Composite{};
  Por::Util::AddTextProperties(unit, texts);
  return std::move(unit).AddTrait(StringMapTrait);
}

}  // namespace CommandLine::Utils
