#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_api/remote_access.h"
#include "types/instance.h"

// The objects of a virtual infrastructure (machines, servers, resource pools, networks) as the
// instance service of the target knows them. A management server keeps them in a central list, an
// agent keeps those it manages: the browser hides that difference.

namespace Binding {
class Request;
}

namespace CommandLine {

class IdQueue;
using InstanceManagement::Instance;

/// The kinds of instance that the commands look for.
namespace InstanceType {
inline constexpr std::uint32_t VirtualMachine = 4;
inline constexpr std::uint32_t VirtualServer = 5;
inline constexpr std::uint32_t VirtualCluster = 7;
inline constexpr std::uint32_t ResourcePool = 10;
inline constexpr std::uint32_t Network = 15;
}  // namespace InstanceType

/// A condition on one parameter of an instance. A missing parameter fails it.
class InstanceRequirement {
public:
  virtual ~InstanceRequirement() = default;
  virtual bool Matches(const Instance& instance) const = 0;
};

/// The first parameter of that name holds exactly this text.
std::shared_ptr<const InstanceRequirement> MakeStringAttributeRequirement(std::u16string name,
                                                                          std::u16string value);
/// The first parameter of that name reads as this GUID. A parameter that is no GUID throws
/// Code::InvalidGuid rather than failing the condition.
std::shared_ptr<const InstanceRequirement> MakeGuidAttributeRequirement(std::u16string name,
                                                                        const Common::Guid& value);

struct InstanceQuery {
  std::uint32_t Type = 0;
  /// Only the instances of exactly this name, letter case included.
  std::optional<std::u16string> FullPath = {};
  /// Each must accept the instance.
  std::vector<std::shared_ptr<const InstanceRequirement>> Requirements = {};
};

/// Appends those that pass the query, in their order.
void FilterInstances(const std::list<Instance>& source, const InstanceQuery& query,
                     std::list<Instance>& destination);

/// The value of the first parameter of that name, or the fallback.
std::u16string GetInstanceAttribute(const Instance& instance, std::u16string_view name,
                                    std::u16string_view fallback = {});
/// The same; a missing parameter throws Code::InstanceWithoutAttribute.
std::u16string GetInstanceAttributeThrowing(const Instance& instance, std::u16string_view name);

/// The ids in their order, each only where it first comes. An id is asked for once: the service
/// answers each id asked, and two answers of one id are refused as a contradiction.
std::list<Common::Guid> EachOnce(const std::list<Common::Guid>& ids);

/// Reads the instances of one target, for one run. Each call asks the service; a failed request
/// throws the service's error.
class InstanceBrowser {
public:
  /// Cancels the pages that are still on their way, and waits for its threads to end.
  virtual ~InstanceBrowser();

  /// False for an id that the service does not know; then `found` is left as it was. A reply
  /// that holds two instances of the id, or one of another id, throws as GetInstancesByID does.
  bool FindInstance(const Common::Guid& id, Instance& found);
  /// All of the query's type that pass it, with two requests.
  void GetInstances(const InstanceQuery& query, std::list<Instance>& found);

  /// Pages through the instances of the query's type: the first call of a sequence fetches every
  /// id, and each call then gives those of the records of the next `pageSize` ids that pass the
  /// query, which last until the next call. A page may hold nothing, as when the service no longer
  /// has its instances. Returns null, having asked nothing more, once every id has been asked for;
  /// the next call starts a new sequence. Finish one sequence before paging another query.
  ///
  /// The next few pages are asked for before one is given, in their order, and their replies are
  /// read on threads of the browser's own while the caller deals with the pages before. A page
  /// takes the `pageSize` of the call that asks for it.
  const std::list<Instance>* GetNextInstances(const InstanceQuery& query, std::size_t pageSize);

  /// Appends the records of the ids, in the service's order, of those that it knows; an id given
  /// twice is asked for once. The request holds the reply to the ids asked, as every request for
  /// instances by id does (the pages of GetNextInstances too): an instance of an id not asked for
  /// fails it with Binding::Code::AnswerOfAnotherKey, naming both ids, and two of one id with
  /// Binding::Code::AnswerGivenTwice.
  void GetInstancesByID(const std::list<Common::Guid>& ids, std::list<Instance>& found);
  /// Every id of the type, in the service's order.
  void GetInstanceIDs(std::uint32_t type, std::list<Common::Guid>& ids);

  using IdTaker = std::function<void(const Common::Guid& id)>;

protected:
  explicit InstanceBrowser(RemoteAccess& target);

  /// Hands over every id of the type, in the service's order, each as it arrives.
  virtual void TakeInstanceIDs(std::uint32_t type, const IdTaker& take) = 0;

  /// The request for the records of these ids, which it writes to `found` when its reply is read.
  virtual std::unique_ptr<Binding::Request> MakeGetInstancesRequest(
      const std::list<Common::Guid>& ids, std::list<Instance>& found) = 0;

  RemoteAccess& Target;

private:
  class PageCall;
  class PageReader;

  void Release(std::shared_ptr<PageCall> page);

  /// The ids of the sequence that are still to be asked for, each once: all of them kept in
  /// memory would cost a listing of a million machines more than its rows do.
  std::unique_ptr<IdQueue> PagedIds;
  bool Paging = false;
  /// Made for the first sequence.
  std::vector<std::unique_ptr<PageReader>> Readers;
  std::size_t PagesAsked = 0;
  /// The pages that have been asked for and not yet given, oldest first.
  std::deque<std::shared_ptr<PageCall>> Ahead;
  std::shared_ptr<PageCall> Given;
};

/// The management server's central list, or the agent's own. The target must outlive the browser.
std::unique_ptr<InstanceBrowser> CreateInstanceBrowser(RemoteAccess& target);

}  // namespace CommandLine
