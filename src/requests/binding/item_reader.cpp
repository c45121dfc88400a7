#include "requests/binding/item_reader.h"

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

std::string EncodePlainItem(const std::vector<std::uint8_t>& bytes) {
  std::string element(PlainItemHead);
  Common::Base64EncodeNarrow(element, bytes);
  element += PlainItemTail;
  return element;
}

void ItemReader::Read(ItemText& text) {
  if (Ended)
    return;
  const Por::Unit* item = nullptr;
  try {
    if (!text.Plain || !ReadPlainUnit(text.Bytes, Plain, item)) {
      if (text.Plain)
        text.Element = EncodePlainItem(text.Bytes);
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
