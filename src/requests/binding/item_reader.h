#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/common/base64.h"
#include "base/common/error.h"
#include "data/por/unit_reader.h"
#include "requests/binding/element_reader.h"
#include "requests/binding/item_relay.h"
#include "requests/binding/method.h"
#include "requests/binding/request.h"

namespace Binding::Detail {

/// What a unit's base64 lies between in the form that a list of units is written in.
inline constexpr std::string_view PlainItemHead = "<item><is_empty>0</is_empty><value>";
inline constexpr std::string_view PlainItemTail = "</value></item>";

/// Decodes the bytes of an item in that form, with nothing to unescape, without parsing it as
/// XML. Returns false for any other form: that is read the long way. `bytes` are kept from an item
/// before, whose memory is written over.
/// Inline, as it runs for each item where the items are taken from the packet.
inline bool DecodePlainItem(std::string_view element, std::vector<std::uint8_t>& bytes) {
  constexpr std::string_view Head = PlainItemHead;
  constexpr std::string_view Tail = PlainItemTail;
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

/// The element of an item in that form, from its bytes. Read the long way, it gives what the
/// element that they were decoded from gives, for the two differ in white space alone, which
/// base64 passes over: so the taking thread need not copy an element that it has decoded.
std::string EncodePlainItem(const std::vector<std::uint8_t>& bytes);

/// An item of a required list that cannot be read, which ends the reading of the reply.
struct UnreadableItem {
  Common::Error Cause;
};

/// Reads the units of the items that a relay hands over, and gives them to the sink.
class ItemReader {
public:
  ItemReader(const Parameter& list, const Request::ItemSink& sink) : List(list), Sink(sink) {}

  /// Throws UnreadableItem, and what the sink throws.
  void Read(ItemText& text);

private:
  const Parameter& List;
  const Request::ItemSink& Sink;
  ElementReader Elements;
  /// Each item is read over the one before it, which the sink has done with.
  Por::Util::UnitReader Plain;
  /// An item read the long way.
  std::optional<Por::Unit> Other;
  bool Ended = false;
};

}  // namespace Binding::Detail
