#include "base/common/library_on_demand.h"

#include <cstring>
#include <mutex>

#include <dlfcn.h>

#include "base/common/format.h"
#include "messages/core.h"

namespace Common {

void ThrowLibraryNotLoaded(const char* reason) {
  throw Error(LibraryNotLoadedCode, Format(Msg::LibraryNotLoaded, reason ? reason : ""));
}

}  // namespace Common

extern "C" const void* const* HalvaneBindLibrary(const char* file, const char* names,
                                                 const void** slots) {
  static std::mutex binding;
  const std::lock_guard held(binding);
  if (slots[0])
    return slots;
  // Its references are bound at once, as the program's are, so that a missing one fails here and
  // not at a later call.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library)
    Common::ThrowLibraryNotLoaded(dlerror());
  // The first slot, which tells that all are filled, is filled last.
  const void* first = nullptr;
  std::size_t index = 0;
  for (const char* name = names; *name; ++index) {
    const char* version = name + std::strlen(name) + 1;
    const void* function = dlvsym(library, name, version);
    if (!function)
      Common::ThrowLibraryNotLoaded(dlerror());
    (index == 0 ? first : slots[index]) = function;
    name = version + std::strlen(version) + 1;
  }
  slots[0] = first;
  return slots;
}
