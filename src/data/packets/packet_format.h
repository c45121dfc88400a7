// What the packet writer and the packet reader must agree on.
#pragma once

#include <string_view>

namespace Serialization::PacketFormat {

inline constexpr std::string_view Prologue = "\xEF\xBB\xBF<XML_SERIALIZER>";
inline constexpr std::string_view Epilogue = "</XML_SERIALIZER>";
inline constexpr std::string_view VersionAttribute = "version";

}  // namespace Serialization::PacketFormat
