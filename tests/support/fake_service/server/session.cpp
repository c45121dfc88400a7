#include "tests/support/fake_service/server/session.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <poll.h>

#include "base/common/event.h"
#include "base/common/trace.h"
#include "requests/wire/errors.h"
#include "requests/wire/frame.h"
#include "tests/support/fake_service/server/error_codes.h"

namespace Fake {
namespace {

using Common::Error;
using Ipc::CallId;
using Ipc::FrameType;

/// How long a client gets to read our last words.
constexpr std::chrono::seconds LingerTime{5};

/// The link keeps its own copy of what it is given until it has written it. A larger frame is given
/// to it in parts of this size, which the allocator has at hand again once they are written, so
/// that its first bytes leave before the rest has been copied.
constexpr std::size_t LinkPartSize = 64 << 10;

}  // namespace

Session::Session(Backend& backend, Ipc::WorkerPool& workers, unsigned number,
                 std::unique_ptr<Ipc::Stream> stream, Ipc::Bytes clientCertificate)
  : Owner(backend),
    Workers(workers),
    Number(number),
    ClientCertificate(std::move(clientCertificate)),
    Descriptor(stream->GetDescriptor()),
    Link(std::in_place, std::move(stream)) {}

void Session::Run(const std::stop_token& stop) {
  std::optional<std::pair<CallId, Call>> call;
  try {
    call = Serve(stop);
  } catch (const Error& error) {
    Common::TraceError(Common::TraceLevel::Debug, error);
  }
  if (!call)
    return Close();
  // Only now that Serve's stop callback is gone: the next reader may close the link, which the
  // callback wakes.
  Workers.Post([self = shared_from_this(), stop] { self->Run(stop); });
  AnswerCall(call->first, call->second);
}

/// Gives a call, for this thread to answer while another one reads on: so that the answer waits
/// for no thread to wake, and a handler may take as long as it likes.
std::optional<std::pair<CallId, Call>> Session::Serve(const std::stop_token& stop) {
  Common::Event stopped;
  const std::stop_callback onStop(stop, [&] {
    stopped.Set();
    Link->Wake();
  });
  while (!stop.stop_requested() && GetState() == State::Open) {
    const std::optional<Ipc::Frame> frame = Link->Receive(Ipc::Never);
    if (!frame)
      continue;
    if (!Caller) {
      Greet(*frame);
    } else if (frame->Type == FrameType::Call) {
      std::pair<CallId, Call> call{frame->Call,
                                   StartCall(frame->Call, Ipc::DecodeCall(frame->Payload))};
      return call;
    } else {
      Dispatch(*frame);
    }
  }
  if (!stop.stop_requested())
    Link->Flush(Ipc::Clock::now() + LingerTime);
  if (GetState() == State::Frozen)
    AwaitHangUp(stopped);
  return std::nullopt;
}

/// A frozen session reads and writes nothing more, but still learns that the client has gone, as
/// a service whose connection ends does: then its calls are canceled, as they would be at the end
/// of any connection, rather than only once the service stops.
void Session::AwaitHangUp(Common::Event& stopped) const {
  constexpr std::chrono::milliseconds Look{20};
  pollfd socket{.fd = Descriptor, .events = POLLRDHUP, .revents = 0};
  while (!stopped.Wait(Look)) {
    if (poll(&socket, 1, 0) > 0)
      return;
  }
}

Session::State Session::GetState() {
  const std::lock_guard lock(Mutex);
  return Current;
}

void Session::Greet(const Ipc::Frame& frame) {
  try {
    if (frame.Type != FrameType::Hello)
      throw Ipc::ProtocolViolation();
    Caller = Ipc::DecodeHello(frame.Payload);
    Owner.Admit(*Caller, ClientCertificate);
    Send(FrameType::Accept, Ipc::NoCall);
  } catch (const Error& refusal) {
    Send(FrameType::Failure, Ipc::NoCall, Ipc::EncodeFailure(refusal));
    Send(FrameType::Failure, Ipc::NoCall, {}, Fault::Drop);
  }
}

void Session::Dispatch(const Ipc::Frame& frame) {
  switch (frame.Type) {
    case FrameType::VersionQuery:
      return AnswerVersionQuery(frame.Call, Ipc::DecodeNumber(frame.Payload));
    case FrameType::Rest:
      return StartRest(frame.Call, Ipc::DecodeRest(frame.Payload));
    case FrameType::Cancel:
      TakeCall(frame.Call).request_stop();
      return;
    case FrameType::Ping:
      return Send(FrameType::Pong, Ipc::NoCall);
    default:
      throw Ipc::ProtocolViolation();
  }
}

void Session::AnswerVersionQuery(CallId id, std::uint32_t componentId) {
  try {
    Send(FrameType::Reply, id, Ipc::EncodeVersionRange(Owner.GetVersions(componentId)));
  } catch (const Error& error) {
    Send(FrameType::Failure, id, Ipc::EncodeFailure(error));
  }
}

Call Session::StartCall(CallId id, Ipc::CallMessage message) {
  Call call{.Message = std::move(message), .Caller = *Caller, .Connection = Number};
  call.ReportProgress = [this, id](std::uint32_t percent) {
    Send(FrameType::Progress, id, Ipc::EncodeNumber(percent));
  };
  {
    const std::lock_guard lock(Mutex);
    call.Canceled = Calls[id].get_token();
  }
  Owner.OnCall(call);
  return call;
}

void Session::AnswerCall(CallId id, Call& call) {
  Error failure;
  std::optional<Reply> reply;
  try {
    reply = Owner.Answer(call);
  } catch (const Error& error) {
    failure = error;
  } catch (const std::exception& exception) {
    failure = Error(Code::HandlerThrew, exception.what());
  }
  TakeCall(id);
  if (failure)
    Send(FrameType::Failure, id, Ipc::EncodeFailure(failure), call.Misbehave);
  else
    SendReply(id, reply->GetBytes(), call.Misbehave);
  Owner.OnAnswered(call);
}

void Session::StartRest(CallId id, Ipc::RestMessage message) {
  {
    const std::lock_guard lock(Mutex);
    Calls[id];
  }
  RestCall call{.Message = std::move(message), .Caller = *Caller, .Connection = Number};
  Workers.Post([self = shared_from_this(), id, call = std::move(call)]() mutable {
    Error failure;
    Ipc::Bytes reply;
    try {
      reply = Ipc::EncodeRestResponse(self->Owner.AnswerRest(call));
    } catch (const Error& error) {
      failure = error;
    }
    self->TakeCall(id);
    if (failure)
      self->Send(FrameType::Failure, id, Ipc::EncodeFailure(failure), call.Misbehave);
    else
      self->SendReply(id, reply, call.Misbehave);
  });
}

void Session::SendReply(CallId id, Ipc::ByteView reply, std::optional<Fault> fault) {
  for (; reply.size() > Ipc::MaxPayloadSize; reply = reply.subspan(Ipc::MaxPayloadSize))
    Send(FrameType::ReplyPiece, id, reply.first(Ipc::MaxPayloadSize));
  Send(FrameType::Reply, id, reply, fault);
}

void Session::Send(FrameType type, CallId id, Ipc::ByteView payload, std::optional<Fault> fault) {
  const std::lock_guard lock(Mutex);
  if (Current != State::Open)
    return;
  if (!fault && type != FrameType::Pong)
    fault = Owner.NextFault();
  if (!fault)
    return SendFrame(type, id, payload);
  Link->Send(Spoil(*fault, type, id, payload));
  if (fault == Fault::Garble)
    return;
  Current = fault == Fault::Freeze ? State::Frozen : State::Closing;
  // A frame sent from a handler's thread may not have woken the reading one.
  Link->Wake();
}

/// With the mutex held, so that no other frame comes between the parts.
void Session::SendFrame(FrameType type, CallId id, Ipc::ByteView payload) {
  // EncodeFrame also refuses a payload that is too large.
  if (payload.size() + Ipc::FrameHeaderSize <= LinkPartSize || payload.size() > Ipc::MaxPayloadSize)
    return Link->Send(Ipc::EncodeFrame(type, id, payload));
  std::size_t done = LinkPartSize - Ipc::FrameHeaderSize;
  Link->Send(Ipc::EncodeFrameStart(type, id, payload.size(), payload.first(done)));
  for (; done < payload.size(); done += LinkPartSize) {
    const Ipc::ByteView part = payload.subspan(done, std::min(LinkPartSize, payload.size() - done));
    Link->Send(Ipc::Bytes(part.begin(), part.end()));
  }
}

/// Forgets a call, and gives the means to cancel it.
std::stop_source Session::TakeCall(CallId id) {
  const std::lock_guard lock(Mutex);
  const auto entry = Calls.extract(id);
  return entry ? entry.mapped() : std::stop_source(std::nostopstate);
}

void Session::Close() {
  std::unique_lock lock(Mutex);
  Current = State::Closing;
  Link.reset();
  auto calls = std::exchange(Calls, {});
  lock.unlock();
  for (auto& [id, call] : calls)
    call.request_stop();
}

}  // namespace Fake
