#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "base/processor/ref/ref.h"

namespace Processor {

/// Describes one interface class.
class MetaClass {
public:
  virtual ~MetaClass() = default;
};

/// Owns what must live until the end: the meta-classes, and the objects handed to the collector.
/// May be used from any thread.
class RunTime {
public:
  /// The process's own, which shuts down at exit.
  static RunTime& Instance();

  /// If the collector was ever used, silences tracing and collects. Then destroys the
  /// meta-classes, the most recently registered first.
  ~RunTime();

  MetaClass& Register(std::unique_ptr<MetaClass> metaClass);

  /// Keeps the object alive until the collection.
  void Retain(Ref<RefObject> object);
  /// Releases the retained objects, the latest first, and any that they retain as they die.
  void CollectPending();

private:
  Ref<RefObject> TakeLatestPending();

  std::mutex Mutex;
  std::vector<std::unique_ptr<MetaClass>> MetaClasses;
  std::vector<Ref<RefObject>> Pending;
  bool CollectorUsed = false;
};

/// The meta-class of the interface `T`, registered on first use. Its address is the interface's id.
template <class T>
class InterfaceMetaClass final : public MetaClass {
public:
  static const InterfaceMetaClass& Instance() {
    static const MetaClass& instance =
        RunTime::Instance().Register(std::make_unique<InterfaceMetaClass>());
    return static_cast<const InterfaceMetaClass&>(instance);
  }

  /// The object when `interface` is this one, otherwise null.
  Ref<T> Query(const Ref<T>& object, const MetaClass& interface) const {
    return &interface == this ? object : Ref<T>();
  }
};

}  // namespace Processor
