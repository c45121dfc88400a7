#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "remoting/connection/worker_pool.h"
#include "requests/wire/channel.h"
#include "tests/support/fake_service/server/backend.h"

namespace Common {
class Event;
}

namespace Fake {

/// The service's end of one connection. It must be held by a shared_ptr.
class Session : public std::enable_shared_from_this<Session> {
public:
  Session(Backend& backend, Ipc::WorkerPool& workers, unsigned number,
          std::unique_ptr<Ipc::Stream> stream, Ipc::Bytes clientCertificate);

  /// Serves until the connection ends or `stop` is requested; then cancels the calls and closes.
  /// Each call is answered on the thread that read it, while another reads on.
  void Run(const std::stop_token& stop);

private:
  enum class State { Open, Closing, Frozen };

  std::optional<std::pair<Ipc::CallId, Call>> Serve(const std::stop_token& stop);
  State GetState();
  void Greet(const Ipc::Frame& frame);
  /// Of the frames other than calls.
  void Dispatch(const Ipc::Frame& frame);
  void AnswerVersionQuery(Ipc::CallId id, std::uint32_t componentId);
  Call StartCall(Ipc::CallId id, Ipc::CallMessage message);
  void AnswerCall(Ipc::CallId id, Call& call);
  void StartRest(Ipc::CallId id, Ipc::RestMessage message);
  void SendReply(Ipc::CallId id, Ipc::ByteView reply, std::optional<Fault> fault);
  void Send(Ipc::FrameType type, Ipc::CallId id, Ipc::ByteView payload = {},
            std::optional<Fault> fault = {});
  void SendFrame(Ipc::FrameType type, Ipc::CallId id, Ipc::ByteView payload);
  std::stop_source TakeCall(Ipc::CallId id);
  void AwaitHangUp(Common::Event& stopped) const;
  void Close();

  Backend& Owner;
  Ipc::WorkerPool& Workers;
  const unsigned Number;
  const Ipc::Bytes ClientCertificate;
  /// The connection's socket, which a frozen session watches only for the client's hanging up.
  const int Descriptor;
  std::optional<Ipc::Hello> Caller;

  std::mutex Mutex;
  State Current = State::Open;
  std::optional<Ipc::Channel> Link;
  std::map<Ipc::CallId, std::stop_source> Calls;
};

}  // namespace Fake
