#include "base/processor/ref/run_time.h"

#include "base/common/trace.h"

namespace Processor {

RunTime& RunTime::Instance() {
  static RunTime instance;
  return instance;
}

RunTime::~RunTime() {
  if (CollectorUsed) {
    // The trace sinks may be gone by now.
    Common::SetTraceThreshold(Common::TraceLevel::Silent);
    CollectPending();
  }
  while (!MetaClasses.empty())
    MetaClasses.pop_back();
}

MetaClass& RunTime::Register(std::unique_ptr<MetaClass> metaClass) {
  const std::lock_guard lock(Mutex);
  return *MetaClasses.emplace_back(std::move(metaClass));
}

void RunTime::Retain(Ref<RefObject> object) {
  const std::lock_guard lock(Mutex);
  CollectorUsed = true;
  if (object)
    Pending.push_back(std::move(object));
}

void RunTime::CollectPending() {
  // Each object dies outside the lock, since its destructor may come back here.
  while (TakeLatestPending()) {
  }
}

Ref<RefObject> RunTime::TakeLatestPending() {
  const std::lock_guard lock(Mutex);
  if (Pending.empty())
    return {};
  Ref<RefObject> latest = std::move(Pending.back());
  Pending.pop_back();
  return latest;
}

}  // namespace Processor
