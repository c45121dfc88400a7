#pragma once

#include <cstdint>

namespace Common {

/// Names a text of the message catalog. The ids are generated from resources/messages/<file>.txt
/// into "messages/<file>.h", as `Msg::Name`.
struct MessageId {
  std::uint32_t Offset = 0;

  bool operator==(const MessageId&) const = default;
};

/// Names one of the few catalog entries that hold 8-bit text.
struct NarrowMessageId {
  std::uint32_t Offset = 0;
};

}  // namespace Common

namespace Messages {

/// The text in the current language, or in English where that language lacks it. Never null, and
/// valid until the process ends. Safe on any thread and during static initialisation; keeps errno.
const char16_t* GetText(Common::MessageId id);
const char* GetText(Common::NarrowMessageId id);

}  // namespace Messages
