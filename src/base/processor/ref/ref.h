#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <utility>

#include "base/processor/ref/ref_object.h"

namespace Processor {

/// A strong reference to a RefObject, or null.
template <class T>
class Ref {
public:
  Ref() = default;
  explicit Ref(T* object) : Object(object) {
    if (Object)
      Object->AddRef();
  }
  Ref(const Ref& other) : Ref(other.Object) {}
  template <std::derived_from<T> Derived>
  Ref(const Ref<Derived>& other) : Ref(other.Get()) {}
  Ref(Ref&& other) noexcept : Object(std::exchange(other.Object, nullptr)) {}
  ~Ref() {
    if (Object)
      Object->Release();
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(Object, other.Object);
    return *this;
  }

  T* Get() const { return Object; }
  T* operator->() const { return Object; }
  explicit operator bool() const { return Object != nullptr; }

private:
  T* Object = nullptr;
};

template <class T, class... Arguments>
Ref<T> MakeRef(Arguments&&... arguments) {
  return Ref<T>(std::make_unique<T>(std::forward<Arguments>(arguments)...).release());
}

namespace Detail {

/// Stands between an object and its weak references, and outlives it for as long as they do.
class WeakProxy final : public RefObject {
public:
  explicit WeakProxy(RefObject& object) : Object(&object) {}

  /// The one proxy of an object that the caller holds strongly.
  static Ref<WeakProxy> Of(RefObject& object);

  /// Null once the object's last strong reference has gone.
  Ref<RefObject> Lock();
  /// Called by the object as it dies.
  void Detach();

private:
  std::mutex Mutex;
  RefObject* Object;
};

}  // namespace Detail

/// Knows an object without keeping it alive.
template <class T>
class WeakRef {
public:
  WeakRef() = default;
  WeakRef(const Ref<T>& object) {
    if (object)
      Proxy = Detail::WeakProxy::Of(*object.Get());
  }

  /// The object, or null when it has died.
  Ref<T> Lock() const { return Proxy ? Ref<T>(static_cast<T*>(Proxy->Lock().Get())) : Ref<T>(); }

private:
  Ref<Detail::WeakProxy> Proxy;
};

}  // namespace Processor
