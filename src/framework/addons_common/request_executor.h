#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/common/shown_value.h"
#include "framework/host_api/execution_context.h"
#include "framework/host_api/remote_access.h"
#include "framework/options/trivial_option.h"

namespace CommandLine {

/// The machines that --address names, each as typed, which the server's names are matched to,
/// and as the line shows it, which every message that names it quotes.
using MachineNames = std::optional<std::vector<Common::TypedValue>>;

/// A command: one is made for each run of its executor. Its constructor reads and checks its
/// options, and sends nothing. It has two functions, which the frame finds by the command's own
/// type, never through a virtual call: a command is then a class without a vtable or type
/// information, which the loader would have to fix up at every start for each of them.
///
///     /// Does the work on one machine, or throws Common::Error. It is const because it may be
///     /// called for several machines, and each must start from the options alone.
///     void Run(RemoteAccess& target, JobExecutionHandler& handler) const;
///     /// The machines that a management server is to find for it; nothing to run on the target
///     /// itself. The bases below define it.
///     MachineNames GetTargetMachines() const;
class RequestExecutor {
protected:
  RequestExecutor() = default;
  ~RequestExecutor() = default;
};

/// A command of whatever type, as the dispatcher runs it: the command and its two functions, which
/// are taken where its type is known.
class CommandRef {
public:
  template <typename Command>
  explicit CommandRef(const Command& command)
    : Object(&command),
      RunOn([](const void* object, RemoteAccess& target, JobExecutionHandler& handler) {
        static_cast<const Command*>(object)->Run(target, handler);
      }),
      TargetsOf([](const void* object) {
        return static_cast<const Command*>(object)->GetTargetMachines();
      }) {}

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    RunOn(Object, target, handler);
  }
  MachineNames GetTargetMachines() const { return TargetsOf(Object); }

private:
  const void* Object;
  void (*RunOn)(const void* object, RemoteAccess& target, JobExecutionHandler& handler);
  MachineNames (*TargetsOf)(const void* object);
};

/// A command with the context of its run.
class ContextualRequestExecutor : public RequestExecutor {
public:
  explicit ContextualRequestExecutor(ExecutionContext& context) : Context(context) {}

protected:
  ViewFactory& GetViewFactory() const { return Context.GetViewFactory(); }
  OutputWriter& GetOutputWriter() const { return Context.GetOutputWriter(); }
  /// With --async the command's activity is only started, and its id is all that goes to standard
  /// output: what the command would print of its result has not happened yet.
  bool IsAsync() const;

  ExecutionContext& Context;
};

/// A command that makes its own requests of the service it reaches, and so runs there alone: it
/// takes no --address, which is refused like any option that no command reads.
class TargetOnlyRequestExecutor : public ContextualRequestExecutor {
public:
  using ContextualRequestExecutor::ContextualRequestExecutor;

  MachineNames GetTargetMachines() const { return std::nullopt; }
};

/// A command that runs on every machine that --address names. The names are those of a
/// management server's machines: without one as the target, --address is refused.
class RequestExecutorBase : public ContextualRequestExecutor {
public:
  explicit RequestExecutorBase(ExecutionContext& context);

  MachineNames GetTargetMachines() const;

private:
  TextListOption Address{"address"};
};

/// A command that runs once: --address may name one machine, and more are refused.
class SingleRequestExecutor : public RequestExecutorBase {
public:
  explicit SingleRequestExecutor(ExecutionContext& context);
};

/// A command whose options are an `OptionSet`, which its constructor reads from an OptionSource.
template <typename OptionSet, typename Base = RequestExecutorBase>
class CommandWith : public Base {
public:
  explicit CommandWith(ExecutionContext& context) : Base(context), Options(context.GetOptions()) {}

protected:
  const OptionSet Options;
};

}  // namespace CommandLine
