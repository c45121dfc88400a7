#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/common/messages.h"

// "Named twice", decided on the items that the names were found to be, after every name of a list
// was looked up and before anything is sent: "1-1" and "C", or "Dyn5" and "Unallocated-Dyn2", may
// be one volume, and a command must not act on it twice. The option layer refuses one spelling
// written twice; this is the rule for one item under two names, for every kind.

namespace CommandLine {

/// Throws Code::InvalidArgument with `message`, given the option and the two names in the order
/// written ("Parameter '{0}' names one ... more than once: '{1}' and '{2}'.").
[[noreturn]] void ThrowNamedTwice(Common::MessageId message, std::string_view option,
                                  std::u16string_view first, std::u16string_view second);

/// Refuses the first item of `items` that an earlier one equals: `items[i]` is what `named[i]`
/// was found to be. A list of a few names is compared pair by pair.
template <typename Item, typename Same>
void RequireNamedOnce(Common::MessageId message, std::string_view option,
                      std::span<const std::u16string> named, std::span<const Item> items,
                      Same same) {
  for (std::size_t later = 1; later < items.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (same(items[earlier], items[later]))
        ThrowNamedTwice(message, option, named[earlier], named[later]);
    }
  }
}

}  // namespace CommandLine
