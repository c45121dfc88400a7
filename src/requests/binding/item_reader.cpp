#include "requests/binding/item_reader.h"

#include "base/common/base64.h"
#include "base/common/trace.h"
#include "data/serialize/element_names.h"
#include "data/serialize/por/unit_serialization.h"
#include "data/serialize/scopes.h"

namespace Binding::Detail {

using namespace Serialization;

namespace {

/// Reads the unit of an item that DecodePlainItem has decoded, over the item before. Returns false
/// for bytes that are no unit: those are read the long way, which also says what is wrong with
/// them.
bool ReadPlainUnit(const std::vector<std::uint8_t>& bytes, Por::Util::UnitReader& reader,
                   const Por::Unit*& item) {
  try {
    item = reader.Read(bytes);
    return true;
  } catch (const Common::Error&) {
    return false;
  }
}

}  // namespace

bool DecodePlainItem(std::string_view element, std::vector<std::uint8_t>& bytes) {
  constexpr std::string_view Head = "<item><is_empty>0</is_empty><value>";
  constexpr std::string_view Tail = "</value></item>";
  if (!element.starts_with(Head) || !element.ends_with(Tail) ||
      element.size() < Head.size() + Tail.size())
    return false;
  const std::string_view text =
      element.substr(Head.size(), element.size() - Head.size() - Tail.size());
  // White space means nothing in base64, whether the XML reader has folded it or not.
  if (text.find('<') != std::string_view::npos || text.find('&') != std::string_view::npos)
    return false;
  return Common::Base64Decode(text, bytes);
}

void ItemReader::Read(ItemText& text) {
  if (Ended)
    return;
  const Por::Unit* item = nullptr;
  try {
    if (!text.Plain || !ReadPlainUnit(text.Bytes, Plain, item)) {
      Deserializer& in = Elements.Read(text.Element, text.Version);
      const ReadMetaInfoScope scope(in, {.Name = ElementName::Item, .Strict = true});
      Other = Por::Serialization::DeserializeUnit(in);
      item = Other ? &*Other : nullptr;
    }
  } catch (const Common::Error& error) {
    if (List.IsRequired)
      throw UnreadableItem{error};
    // The list ends here.
    Common::TraceError(Common::TraceLevel::Warning, error);
    Ended = true;
    return;
  }
  Sink(item);
}

}  // namespace Binding::Detail
