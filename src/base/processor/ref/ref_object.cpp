#include "base/processor/ref/ref_object.h"

#include "base/processor/ref/ref.h"

namespace Processor {

RefObject::~RefObject() {
  if (Detail::WeakProxy* const proxy = Proxy) {
    proxy->Detach();
    proxy->Release();
  }
}

void RefObject::Release() {
  if (--RefCount == 0)
    OnFinalRelease();
}

void RefObject::OnFinalRelease() {
  delete this;
}

}  // namespace Processor
