#pragma once

#include <atomic>
#include <cstdint>

namespace Processor {

namespace Detail {
class WeakProxy;
}

/// The base of objects that count their own references. They are made by MakeRef and held by Ref
/// and WeakRef (ref.h), from any thread; the thread that drops the last Ref ends the object.
class RefObject {
public:
  RefObject(const RefObject&) = delete;
  RefObject& operator=(const RefObject&) = delete;

  void AddRef() { ++RefCount; }
  void Release();

protected:
  RefObject() = default;
  virtual ~RefObject();

  /// Runs when the last strong reference has gone. Deletes the object, unless overridden.
  virtual void OnFinalRelease();

private:
  friend class Detail::WeakProxy;

  std::atomic<std::int64_t> RefCount = 0;
  /// Null until the first weak reference is made.
  std::atomic<Detail::WeakProxy*> Proxy = nullptr;
};

}  // namespace Processor
