// Reads the XML packets in which requests and replies travel. docs/packets.md gives the format.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/common/guid.h"
#include "data/serialize/deserializer.h"

namespace Serialization {

/// Parses the packet, whose bytes need not outlive the call, and stands in its root element.
/// `version` is in force wherever no element gives another.
///
/// A child is expected next in order; otherwise, unless its tag is strict, it is searched for by
/// name. A packet that is not well-formed gives a reader whose every read fails.
std::unique_ptr<Deserializer> CreateXMLPacketDeserializer(std::string_view packet,
                                                          std::uint64_t version = 0);

/// The same for a packet whose bytes outlive the reader, which reads them where they lie.
std::unique_ptr<Deserializer> CreateBorrowingXMLPacketDeserializer(std::string_view packet,
                                                                   std::uint64_t version = 0);

/// The GUID that a packet writes as `text`, bare or in one pair of braces; `otherwise` for a text
/// that is no GUID. Every reader of packets takes a GUID so.
Common::Guid ReadPacketGuid(std::string_view text, const Common::Guid& otherwise);

/// Reads many small packets, one after the other, in the same memory.
class RepeatedPacketDeserializer {
public:
  RepeatedPacketDeserializer();
  ~RepeatedPacketDeserializer();

  /// The reader of `packet`, as CreateBorrowingXMLPacketDeserializer makes it, until the next call;
  /// the packet must last as long.
  Deserializer& Read(std::string_view packet, std::uint64_t version = 0);

private:
  class Reader;
  const std::unique_ptr<Reader> Current;
};

}  // namespace Serialization
