#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/packets/packet_deserializer.h"

namespace Binding::Detail {

/// Reads the elements that a packet stream takes whole, each as a packet of its own under a root
/// that stands for their parent. Its memory serves one element after the other.
class ElementReader {
public:
  Serialization::Deserializer& Read(std::string_view element, std::uint64_t version) {
    Packet.resize(Open.size());
    Packet += element;
    Packet += Close;
    return Reader.Read(Packet, version);
  }

private:
  static constexpr std::string_view Open = "<_>";
  static constexpr std::string_view Close = "</_>";

  std::string Packet{Open};
  Serialization::RepeatedPacketDeserializer Reader;
};

}  // namespace Binding::Detail
