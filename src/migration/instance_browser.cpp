#include "migration/instance_browser.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include <malloc.h>

#include "base/common/event.h"
#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "interfaces/centralized_instance.h"
#include "interfaces/instance.h"
#include "messages/vm_lookups.h"
#include "migration/id_queue.h"
#include "migration/instance_parameters.h"
#include "requests/access/access_point.h"
#include "requests/access/job.h"
#include "requests/binding/request.h"

namespace CommandLine {
namespace {

/// Enough for the service's work on the next pages and their way here to overlap with the reading
/// of the pages before.
constexpr std::size_t PagesAhead = 8;
/// Each reads every third page: the reading of a page costs more than its printing, and so the
/// pages are read by more threads than the one that prints them.
constexpr std::size_t PageReaders = 3;

const std::u16string* FindParameter(const Instance& instance, std::u16string_view name) {
  // Of several parameters of one name, the multimap keeps the first in front. An instance has a
  // few parameters: walking them costs less than making a key to search with.
  for (const auto& [key, value] : instance.Parameters) {
    if (key == name)
      return &value;
    if (key > name)
      break;
  }
  return nullptr;
}

class StringAttributeRequirement final : public InstanceRequirement {
public:
  StringAttributeRequirement(std::u16string name, std::u16string value)
    : Name(std::move(name)), Value(std::move(value)) {}

  bool Matches(const Instance& instance) const override {
    const std::u16string* value = FindParameter(instance, Name);
    return value && *value == Value;
  }

private:
  const std::u16string Name;
  const std::u16string Value;
};

class GuidAttributeRequirement final : public InstanceRequirement {
public:
  GuidAttributeRequirement(std::u16string name, const Common::Guid& value)
    : Name(std::move(name)), Value(value) {}

  bool Matches(const Instance& instance) const override {
    const std::u16string* value = FindParameter(instance, Name);
    return value && Utils::ToGuid(*value) == Value;
  }

private:
  const std::u16string Name;
  const Common::Guid Value;
};

/// Hands over the id that has arrived, and leaves the list of the reply empty.
void TakeArrived(std::list<Common::Guid>& arriving, const InstanceBrowser::IdTaker& take) {
  for (const Common::Guid& id : arriving)
    take(id);
  arriving.clear();
}

class CentralizedInstanceBrowser final : public InstanceBrowser {
public:
  explicit CentralizedInstanceBrowser(RemoteAccess& target) : InstanceBrowser(target) {}

  void TakeInstanceIDs(std::uint32_t type, const IdTaker& take) override {
    std::list<Common::Guid> arriving;
    auto request = InstanceManagement::CentralizedInstanceManager::MakeGetInstanceIDListRequest(
        {.Type = type}, arriving);
    // A list of all ids is large: each is taken as it arrives, and neither the whole reply nor a
    // list of all is kept.
    request->ReadLastResultAsItArrives([&] { TakeArrived(arriving, take); });
    Call(Target, std::move(request));
  }

private:
  Binding::RequestPtr MakeGetInstancesRequest(const std::list<Common::Guid>& ids,
                                              std::list<Instance>& found) override {
    return InstanceManagement::CentralizedInstanceManager::MakeGetInstanceListRequest(ids, found);
  }
};

class AgentInstanceBrowser final : public InstanceBrowser {
public:
  explicit AgentInstanceBrowser(RemoteAccess& target) : InstanceBrowser(target) {}

  void TakeInstanceIDs(std::uint32_t type, const IdTaker& take) override {
    std::list<Common::Guid> arriving;
    auto request =
        InstanceManagement::InstanceManager::MakeGetInstancesOfTypeRequest(type, {}, arriving);
    request->ReadLastResultAsItArrives([&] { TakeArrived(arriving, take); });
    Call(Target, std::move(request));
  }

private:
  Binding::RequestPtr MakeGetInstancesRequest(const std::list<Common::Guid>& ids,
                                              std::list<Instance>& found) override {
    return InstanceManagement::InstanceManager::MakeGetListRequest(ids, found);
  }
};

bool Passes(const Instance& instance, const InstanceQuery& query) {
  // The ids were asked for by the type: a record of another type is not one of them.
  if (instance.Type != query.Type)
    return false;
  if (query.FullPath && instance.FullPath != *query.FullPath)
    return false;
  return std::ranges::all_of(
      query.Requirements, [&](const auto& requirement) { return requirement->Matches(instance); });
}

/// The same as FilterInstances, moving the instances rather than copying them.
void MoveInstances(std::list<Instance>& source, const InstanceQuery& query,
                   std::list<Instance>& destination) {
  for (auto instance = source.begin(); instance != source.end();) {
    const auto next = std::next(instance);
    if (Passes(*instance, query))
      destination.splice(destination.end(), source, instance);
    instance = next;
  }
}

}  // namespace

std::shared_ptr<const InstanceRequirement> MakeStringAttributeRequirement(std::u16string name,
                                                                          std::u16string value) {
  return std::make_shared<StringAttributeRequirement>(std::move(name), std::move(value));
}

std::shared_ptr<const InstanceRequirement> MakeGuidAttributeRequirement(std::u16string name,
                                                                        const Common::Guid& value) {
  return std::make_shared<GuidAttributeRequirement>(std::move(name), value);
}

void FilterInstances(const std::list<Instance>& source, const InstanceQuery& query,
                     std::list<Instance>& destination) {
  for (const Instance& instance : source) {
    if (Passes(instance, query))
      destination.push_back(instance);
  }
}

std::optional<std::u16string_view> FindInstanceParameter(const Instance& instance,
                                                         std::u16string_view name) {
  if (const std::u16string* value = FindParameter(instance, name))
    return *value;
  return std::nullopt;
}

std::u16string GetInstanceAttribute(const Instance& instance, std::u16string_view name,
                                    std::u16string_view fallback) {
  return std::u16string(FindInstanceParameter(instance, name).value_or(fallback));
}

std::u16string GetInstanceAttributeThrowing(const Instance& instance, std::u16string_view name) {
  if (const std::u16string* value = FindParameter(instance, name))
    return *value;
  throw Common::Error(Code::InstanceWithoutAttribute,
                      Format(Msg::InstanceWithoutAttribute, Common::GuidToText(instance.ID),
                             instance.FullPath, name));
}

/// A page's request, on its way while the pages before it are read. Its records are made, and
/// destroyed, on the thread of its reader: memory that one thread frees into the heap of another
/// makes them wait for each other, as many times as a page has strings.
class InstanceBrowser::PageCall {
public:
  PageCall(InstanceBrowser& browser, const std::list<Common::Guid>& ids, PageReader& reader)
    : Reader(reader),
      Sent(
          browser.Target.GetAccessPoint()->CreateJob(browser.MakeGetInstancesRequest(ids, Found))) {
    Sent->Send();
  }

  /// On the reader's thread.
  void Read() {
    try {
      Outcome = Sent->Run();
    } catch (...) {
      Outcome = Common::NestCurrentException({});
    }
    Done.Set();
  }

  /// Waits for Read; then the records are the caller's to look at, until the page is released.
  Common::Error Wait() {
    Done.Wait();
    return Outcome;
  }

  void Cancel() { Sent->Cancel(); }

  PageReader& Reader;
  std::list<Instance> Found;
  /// Those that do not pass the query, kept to be destroyed with the page.
  std::list<Instance> Rejected;

private:
  const std::unique_ptr<Binding::Job> Sent;
  Common::Error Outcome;
  Common::Event Done;
};

/// A thread that runs what is posted to it, in its order.
class InstanceBrowser::PageReader {
public:
  PageReader() : Thread([this] { Work(); }) {}

  /// Runs what has been posted, and ends.
  ~PageReader() {
    {
      const std::lock_guard lock(Mutex);
      Stopping = true;
    }
    Posted.notify_one();
    Thread.join();
  }

  /// The task must not throw.
  void Post(std::function<void()> task) {
    {
      const std::lock_guard lock(Mutex);
      Tasks.push_back(std::move(task));
    }
    Posted.notify_one();
  }

private:
  void Work() {
    for (;;) {
      std::unique_lock lock(Mutex);
      Posted.wait(lock, [this] { return Stopping || !Tasks.empty(); });
      if (Tasks.empty())
        return;
      const std::function<void()> task = std::move(Tasks.front());
      Tasks.pop_front();
      lock.unlock();
      task();
    }
  }

  std::mutex Mutex;
  std::condition_variable Posted;
  std::deque<std::function<void()>> Tasks;
  bool Stopping = false;
  std::thread Thread;
};

InstanceBrowser::InstanceBrowser(RemoteAccess& target) : Target(target) {}

InstanceBrowser::~InstanceBrowser() {
  for (const std::shared_ptr<PageCall>& page : Ahead)
    page->Cancel();
  for (std::shared_ptr<PageCall>& page : Ahead)
    Release(std::move(page));
  Release(std::move(Given));
}

void InstanceBrowser::GetInstanceIDs(std::uint32_t type, std::list<Common::Guid>& ids) {
  TakeInstanceIDs(type, [&ids](const Common::Guid& id) { ids.push_back(id); });
}

void InstanceBrowser::Release(std::shared_ptr<PageCall> page) {
  if (page) {
    PageReader& reader = page->Reader;
    reader.Post([page = std::move(page)]() mutable { page.reset(); });
  }
}

std::list<Common::Guid> EachOnce(const std::list<Common::Guid>& ids) {
  IdQueue queue;
  for (const Common::Guid& id : ids)
    queue.Push(id);
  queue.Close();
  return queue.Take(ids.size());
}

void InstanceBrowser::GetInstancesByID(const std::list<Common::Guid>& ids,
                                       std::list<Instance>& found) {
  std::list<Instance> reply;
  Call(Target, MakeGetInstancesRequest(EachOnce(ids), reply));
  found.splice(found.end(), reply);
}

bool InstanceBrowser::FindInstance(const Common::Guid& id, Instance& found) {
  std::list<Instance> reply;
  GetInstancesByID({id}, reply);
  if (reply.empty())
    return false;
  found = std::move(reply.front());
  return true;
}

void InstanceBrowser::GetInstances(const InstanceQuery& query, std::list<Instance>& found) {
  std::list<Common::Guid> ids;
  GetInstanceIDs(query.Type, ids);
  std::list<Instance> instances;
  GetInstancesByID(ids, instances);
  MoveInstances(instances, query, found);
}

const std::list<Instance>* InstanceBrowser::GetNextInstances(const InstanceQuery& query,
                                                             std::size_t pageSize) {
  Release(std::move(Given));
  if (!Paging) {
    auto ids = std::make_unique<IdQueue>();
    TakeInstanceIDs(query.Type, [&ids](const Common::Guid& id) { ids->Push(id); });
    ids->Close();
    PagedIds = std::move(ids);
    // The reply's pieces, which the heap would otherwise keep for as long as the pages are read,
    // beside the pages' own memory on the readers' threads.
    malloc_trim(0);
    Paging = true;
  }
  while (Ahead.size() < PagesAhead) {
    std::list<Common::Guid> ids = PagedIds->Take(pageSize);
    if (ids.empty())
      break;
    if (Readers.empty()) {
      for (std::size_t reader = 0; reader < PageReaders; ++reader)
        Readers.push_back(std::make_unique<PageReader>());
    }
    PageReader& reader = *Readers[PagesAsked++ % Readers.size()];
    auto page = std::make_shared<PageCall>(*this, ids, reader);
    reader.Post([page] { page->Read(); });
    Ahead.push_back(std::move(page));
  }
  if (Ahead.empty()) {
    PagedIds.reset();
    Paging = false;
    return nullptr;
  }
  Given = std::move(Ahead.front());
  Ahead.pop_front();
  Given->Wait().ThrowIfFailed();
  for (auto instance = Given->Found.begin(); instance != Given->Found.end();) {
    const auto next = std::next(instance);
    if (!Passes(*instance, query))
      Given->Rejected.splice(Given->Rejected.end(), Given->Found, instance);
    instance = next;
  }
  return &Given->Found;
}

std::unique_ptr<InstanceBrowser> CreateInstanceBrowser(RemoteAccess& target) {
  if (target.GetAccessPoint()->GetServiceId() == Binding::ServiceId::ManagementServer)
    return std::make_unique<CentralizedInstanceBrowser>(target);
  return std::make_unique<AgentInstanceBrowser>(target);
}

}  // namespace CommandLine
