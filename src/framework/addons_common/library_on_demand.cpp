#include "framework/addons_common/library_on_demand.h"

#include <string>

#include <dlfcn.h>

#include "base/common/library_on_demand.h"
#include "base/common/module_path.h"

extern "C" const void* const* HalvaneOpenLibrary(const char* file, const char* table) {
  std::string path = Common::GetModulePath(reinterpret_cast<const void*>(&HalvaneOpenLibrary));
  Common::NormalizePath(path, "..");
  Common::NormalizePath(path, file);
  // Its references are bound at once, as the command set's are, so that a missing one fails here
  // and not at a later call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entries = library ? dlsym(library, table) : nullptr;
  if (!entries)
    Common::ThrowLibraryNotLoaded(dlerror());
  return static_cast<const void* const*>(entries);
}
