#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "data/packets/packet_stream.h"
#include "data/schema/container_type.h"

namespace Binding::Detail {

/// The root, and within it the reply.
constexpr std::size_t ReplyDepth = 2;

/// Reads the items of a list, entered already, into the caller's variable as ReadContent would:
/// emptied first, and read up to the first element that is no item, which is left with the list,
/// so that the packet is back at ReplyDepth. If an item cannot be read, those before it stay.
/// `taken`, if any, is called after each item.
void FillList(Serialization::PacketStream& packet, const Schema::ContainerType& list,
              std::uint64_t version, void* target, const std::function<void()>& taken);

}  // namespace Binding::Detail
