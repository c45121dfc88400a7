#include "remoting/client/remote_job.h"

#include <utility>

#include "base/common/trace.h"
#include "messages/ipc.h"
#include "remoting/client/call_message.h"
#include "requests/binding/error_codes.h"
#include "requests/wire/errors.h"

namespace Ipc {
namespace {

Error ReadOutcome(Binding::Request& request, const CallResult& result) {
  if (result.Failure)
    return result.Failure;
  try {
    return request.ReadReplyPacket(AsText(result.Reply));
  } catch (...) {
    return Common::NestCurrentException({});
  }
}

/// The pieces of a streamed reply, collected on the thread that reads it.
class PieceSource final : public Binding::ReplySource {
public:
  PieceSource(Connection& link, PendingCall& call, const Binding::Job::ProgressCallback& onProgress)
    : Link(link), Call(call), OnProgress(onProgress) {}

  std::optional<std::string_view> Next() override {
    if (Ended)
      return std::nullopt;
    if (std::optional<Bytes> piece = Call.WaitForPiece(OnProgress)) {
      Piece = std::move(*piece);
      return AsText(Piece);
    }
    Ended = true;
    Failure = Call.TakeEnd().Failure;
    return std::nullopt;
  }

  Error GetFailure() const override { return Failure; }

  /// The call ends, and the pieces that have come already are all that Next has left.
  void Abandon() override { Link.Cancel(Call); }
  bool HasCome() const override { return Ended || Call.HasAllPieces(); }

private:
  Connection& Link;
  PendingCall& Call;
  const Binding::Job::ProgressCallback& OnProgress;
  Bytes Piece;
  bool Ended = false;
  Error Failure;
};

/// A worker thread has nobody to throw to.
template <typename Notification>
void Notify(Notification notification) {
  try {
    notification();
  } catch (const Error& error) {
    Common::TraceError(Common::TraceLevel::Error, error);
  }
}

}  // namespace

RemoteJob::RemoteJob(std::shared_ptr<Connection> connection, Binding::RequestPtr request)
  : Link(std::move(connection)),
    Payload(EncodeCall(MakeCallMessage(*request))),
    Request(std::move(request)) {}

Error RemoteJob::Run(const ProgressCallback& onProgress) {
  if (!Sent) {
    if (!Request)
      return Error(Code::NoRequest, Msg::IpcNoRequest);
    if (Request->StreamsLastResult())
      return RunStreamed(onProgress);
    Sent = Post();
  }
  Binding::RequestPtr request = std::move(Sent);
  const Error outcome = ReadOutcome(*request, Call->Wait(onProgress));
  if (outcome.GetCode() != Binding::Code::AskBackByFirstKey)
    return outcome;
  // The request now asks by the key that its answer is to be taken by; the second reply decides.
  RemoteJob again(Link, std::move(request));
  again.TimeLimit = TimeLimit;
  return again.Run(onProgress);
}

void RemoteJob::Send() {
  if (Request && !Request->StreamsLastResult())
    Sent = Post();
}

Error RemoteJob::RunStreamed(const ProgressCallback& onProgress) {
  Call->StreamReply();
  const Binding::RequestPtr request = Post();
  // A reader that stops early, or throws, leaves the rest of the reply unread: the call is
  // cancelled, so that the connection goes on reading.
  struct CancelUnlessEnded {
    RemoteJob& Job;
    ~CancelUnlessEnded() { Job.Cancel(); }
  } cancel{*this};
  PieceSource source(*Link, *Call, onProgress);
  try {
    return request->ReadReplyStream(source);
  } catch (const Error&) {
    throw;
  } catch (...) {
    return Common::NestCurrentException({});
  }
}

void RemoteJob::Start(JobManagement::JobHandler& handler) {
  // The handler may destroy this job as soon as it is subscribed.
  std::shared_ptr<PendingCall> call = Call;
  std::shared_ptr<Binding::Request> request;
  if (Request) {
    request = Post();
  } else {
    call = std::make_shared<PendingCall>();
    call->PostEnd({.Failure = Error(Code::NoRequest, Msg::IpcNoRequest)});
  }
  call->Subscribe(
      [&handler](std::uint32_t percent) { Notify([&] { handler.OnProgress(percent); }); },
      [&handler, request = std::move(request)](const CallResult& result) {
        Notify(
            [&] { handler.OnFinished(request ? ReadOutcome(*request, result) : result.Failure); });
      });
}

void RemoteJob::Cancel() {
  // The end that this brings about may destroy the job, on another thread, before we return.
  const std::shared_ptr<Connection> link = Link;
  const std::shared_ptr<PendingCall> call = Call;
  link->Cancel(*call);
}

/// Returns the request, which is now the caller's to read the reply with.
Binding::RequestPtr RemoteJob::Post() {
  const Deadline deadline = TimeLimit ? Clock::now() + *TimeLimit : Never;
  Link->Begin(Call, FrameType::Call, std::exchange(Payload, {}), deadline);
  return std::move(Request);
}

}  // namespace Ipc
