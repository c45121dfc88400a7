#include "host/runner/addon_collection.h"

#include <dlfcn.h>

#include "base/common/format.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {

void AddonCollection::LoadLibrary(const std::string& path) {
  // The library is linked to bind its own references at once, so a missing one still fails here.
  // Lazy binding leaves those of the libraries that it brings along, such as jsoncpp, to their
  // first call, as at the start of any program.
  void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  void* entry = library ? dlsym(library, Core::LoadAddonsName) : nullptr;
  if (!entry) {
    const char* reason = dlerror();
    throw Common::Error(Code::AddonsNotLoaded, Format(Msg::AddonsNotLoaded, reason));
  }
  reinterpret_cast<Core::LoadAddonsFunction*>(entry)(this);
}

void AddonCollection::Register(std::unique_ptr<Core::Addon> addon) {
  addon->AttachHost(AttachInfo);
  Addons.push_back(std::move(addon));
}

std::vector<Core::Addon*> AddonCollection::GetAddons() const {
  std::vector<Core::Addon*> addons;
  addons.reserve(Addons.size());
  for (const auto& addon : Addons)
    addons.push_back(addon.get());
  return addons;
}

}  // namespace Host
