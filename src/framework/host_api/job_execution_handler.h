#pragma once

#include <cstdint>
#include <string_view>

#include "base/common/guid.h"

namespace Por {
class Unit;
}

namespace CommandLine {

/// Hears how the work that a command asked for goes. Events come on the command's thread, and an
/// error that one throws fails the command.
class JobExecutionHandler {
public:
  virtual ~JobExecutionHandler() = default;

  virtual void OnStarted(const Common::Guid& activity) = 0;
  /// 0 to 100.
  virtual void OnProgress(std::uint32_t percent) = 0;
  /// When the service began, in seconds since 1970 (UTC).
  virtual void OnStartTime(std::int64_t startTime) = 0;
  virtual void OnMessage(std::u16string_view text) = 0;
  /// What the work produced, if anything; it comes before OnCompleted.
  virtual void OnResponse(const Por::Unit& response) = 0;
  /// The work is done, and succeeded. It does not come after a failure, nor with --async for an
  /// activity, neither for the one that it leaves running nor for a step that the command waited
  /// for. A call that is no activity, such as that of mount, is waited for and reports it even so;
  /// with --async, what the handler prints then goes to standard error.
  virtual void OnCompleted() = 0;
};

/// Ignores every event.
class JobExecutionHandlerBase : public JobExecutionHandler {
public:
  void OnStarted(const Common::Guid&) override {}
  void OnProgress(std::uint32_t) override {}
  void OnStartTime(std::int64_t) override {}
  void OnMessage(std::u16string_view) override {}
  void OnResponse(const Por::Unit&) override {}
  void OnCompleted() override {}
};

/// Passes every event on. A result handler overrides those that it needs.
class JobExecutionHandlerDecoratorBase : public JobExecutionHandler {
public:
  explicit JobExecutionHandlerDecoratorBase(JobExecutionHandler& inner) : Inner(inner) {}

  void OnStarted(const Common::Guid& activity) override { Inner.OnStarted(activity); }
  void OnProgress(std::uint32_t percent) override { Inner.OnProgress(percent); }
  void OnStartTime(std::int64_t startTime) override { Inner.OnStartTime(startTime); }
  void OnMessage(std::u16string_view text) override { Inner.OnMessage(text); }
  void OnResponse(const Por::Unit& response) override { Inner.OnResponse(response); }
  void OnCompleted() override { Inner.OnCompleted(); }

private:
  JobExecutionHandler& Inner;
};

}  // namespace CommandLine
