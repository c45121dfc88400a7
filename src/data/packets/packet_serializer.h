// Writes the XML packets in which requests and replies travel. docs/packets.md gives the format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/serialize/serializer.h"

namespace Serialization {

class PacketSerializer : public Serializer {
public:
  /// Ends the packet and hands over its bytes. Elements that are still open stay so, and nothing
  /// may be written afterwards.
  virtual std::string Finish() = 0;
};

/// A `component` other than 0 leaves out the elements whose tag names another one.
std::unique_ptr<PacketSerializer> CreateXMLPacketSerializer(std::uint32_t component = 0);

}  // namespace Serialization
