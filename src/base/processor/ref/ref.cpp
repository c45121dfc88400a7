#include "base/processor/ref/ref.h"

namespace Processor::Detail {

Ref<WeakProxy> WeakProxy::Of(RefObject& object) {
  WeakProxy* existing = object.Proxy;
  if (existing)
    return Ref(existing);

  Ref<WeakProxy> made = MakeRef<WeakProxy>(object);
  if (!object.Proxy.compare_exchange_strong(existing, made.Get()))
    return Ref(existing);
  made->AddRef();  // The object's own reference.
  return made;
}

Ref<RefObject> WeakProxy::Lock() {
  const std::lock_guard lock(Mutex);
  if (!Object)
    return {};

  // At zero the object is already dying on another thread, and must not be revived.
  std::int64_t count = Object->RefCount;
  do {
    if (count == 0)
      return {};
  } while (!Object->RefCount.compare_exchange_weak(count, count + 1));

  Ref<RefObject> strong(Object);
  --Object->RefCount;
  return strong;
}

void WeakProxy::Detach() {
  const std::lock_guard lock(Mutex);
  Object = nullptr;
}

}  // namespace Processor::Detail
