#include "requests/binding/list_filling.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/common/guid.h"
#include "data/packets/packet_deserializer.h"
#include "data/schema/scalar_type.h"
#include "data/serialize/element_names.h"
#include "requests/binding/element_reader.h"

namespace Binding::Detail {

using namespace Serialization;

namespace {

/// The characters that an id is written in, as 1.
constexpr std::array<std::uint8_t, 256> IdCharacters = [] {
  std::array<std::uint8_t, 256> characters{};
  for (const char c : std::string_view("0123456789abcdefABCDEF-{}"))
    characters[static_cast<unsigned char>(c)] = 1;
  return characters;
}();

/// Whether the text of an item that a packet stream has taken plain is an id with nothing about it
/// that the XML reader would unescape or fold: then it reads as that text would in a packet.
bool IsPlainId(std::string_view text) {
  // Without a branch for each character, as an id is checked whole.
  std::uint8_t plain = 1;
  for (const char c : text)
    plain &= IdCharacters[static_cast<unsigned char>(c)];
  return plain != 0;
}

}  // namespace

void FillList(PacketStream& packet, const Schema::ContainerType& list, std::uint64_t version,
              void* target, const std::function<void()>& taken) {
  list.Clear(target);
  const bool ids = &list.Item == &Schema::Scalar<Common::Guid>;
  ElementReader elements;
  for (;;) {
    std::string_view element;
    if (const std::optional<std::string_view> plain = packet.TakePlainChild(ElementName::Item)) {
      element = *plain;
      // Between `<item>` and `</item>`.
      constexpr std::size_t Name = ElementName::Item.size();
      const std::string_view text = element.substr(Name + 2, element.size() - (2 * Name + 5));
      if (ids && IsPlainId(text)) {
        list.Add(target, [&text](void* item) {
          auto& id = *static_cast<Common::Guid*>(item);
          id = Serialization::ReadPacketGuid(text, id);
          return true;
        });
        if (taken)
          taken();
        continue;
      }
    } else if (packet.NextChild() && packet.ChildName() == ElementName::Item) {
      element = packet.TakeChild();
    } else {
      break;
    }
    Deserializer& in = elements.Read(element, version);
    // The failure of a vacant item waits until the item has been taken out again.
    Common::Error failure;
    list.Add(target, [&](void* item) {
      try {
        list.Item.Read(in, {.Name = ElementName::Item, .Strict = true}, item);
      } catch (const Common::Error& error) {
        if (!list.Item.IsVacant(item))
          throw;
        failure = error;
      }
      return !list.Item.IsVacant(item);
    });
    if (failure)
      throw failure;
    if (taken)
      taken();
  }
  while (packet.Depth() > ReplyDepth)
    packet.Leave();
}

}  // namespace Binding::Detail
