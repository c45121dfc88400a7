/*
 * Runs many calls over one channel. Callers enter a call in a table and hand its frame to the
 * channel under one mutex, while a single reader thread alternates between checking deadlines and
 * waiting for frames, and posts answers to the calls by id. An entry goes once its call is
 * answered or given up. Anything thrown on the reader thread ends its loop and fails the waiting
 * and later calls.
 */
#include "remoting/connection/connection.h"

#include <algorithm>

#include "base/text_format/message_format.h"
#include "messages/ipc.h"
#include "requests/wire/errors.h"
#include "requests/wire/messages.h"

namespace Ipc {
namespace {

namespace Interruption = Workers::Interruption;

constexpr std::uint32_t FullProgress = 100;

}  // namespace

// Reader is the last member declared, so the thread starts only when the table, the mutex and the
// interrupt listener exist.
Connection::Connection(std::unique_ptr<Channel> channel, std::u16string host, KeepAliveTimes times)
  : Link(std::move(channel)),
    Host(std::move(host)),
    Watch(times),
    Reader(&Connection::Serve, this) {}

Connection::~Connection() {
  // Closing is set before the wake, or the reader could see the old value and sleep on. After the
  // join, no answer can race with Break.
  Closing = true;
  Link->Wake();
  Reader.join();
  Break(Error(Code::Canceled, Msg::IpcCanceled));
}

void Connection::Begin(const std::shared_ptr<PendingCall>& call, FrameType type, ByteView payload,
                       Deadline deadline) {
  const std::lock_guard lock(Mutex);
  if (Broken)
    return call->PostEnd({.Failure = Broken});
  if (payload.size() > MaxPayloadSize)
    return call->PostEnd({.Failure = TooLarge(payload.size(), MaxPayloadSize)});
  if (call->HasEnded())
    return;
  bool endsAtInterrupt = false;
  if (Interruption::GetSignal() != 0) {
    if (!Interruption::Grace::IsActive())
      return call->PostEnd({.Failure = InterruptedCall()});
    // The grace only ever shortens. If it were 2 seconds, a call with 10 left would get 2 and end
    // as interrupted, while one with 1 left would keep its deadline and end as timed out.
    const Deadline graceOver = Clock::now() + Interruption::GraceTime;
    endsAtInterrupt = graceOver < deadline;
    deadline = std::min(deadline, graceOver);
  }
  if (Silent && deadline != Never) {
    // The id is used up without an entry in the table, so a late answer passes the check in
    // Dispatch, is dropped there and still clears Silent.
    Link->Send(EncodeFrame(type, ++LastCall, payload));
    return call->PostEnd({.Failure = Error(Code::TimedOut, Msg::IpcTimedOut)});
  }
  if (call->IsStreamed())
    call->SetDrainedCallback([link = Link.get()] { link->Wake(); });
  Calls[++LastCall] = {
      .Call = call, .Expiry = deadline, .EndsAtInterrupt = endsAtInterrupt, .Began = Clock::now()};
  Link->Send(EncodeFrame(type, LastCall, payload));
  // The reader learns of the call by its answer, unless it must look at its clocks sooner.
  if (!NextLook || deadline < *NextLook)
    Link->Wake();
}

void Connection::Cancel(PendingCall& call) {
  if (call.HasEnded())
    return;
  const std::lock_guard lock(Mutex);
  // The table is keyed by id, so the call is searched for by address. Finding nothing means there
  // is no one to tell: it was not begun, or its entry has just gone.
  const auto entry =
      std::ranges::find(Calls, &call, [](const auto& pair) { return pair.second.Call.get(); });
  if (entry != Calls.end())
    Abandon(entry);
  call.PostEnd({.Failure = Error(Code::Canceled, Msg::IpcCanceled)});
}

Error Connection::GetFailure() {
  const std::lock_guard lock(Mutex);
  return Broken;
}

void Connection::Serve() {
  Link->TakeRepliesInPieces();
  try {
    while (!Closing) {
      const bool readerBehind = IsReaderBehind();
      const Deadline next = CheckClocks(readerBehind);
      if (readerBehind)
        Link->WaitWithoutReading(next);
      else if (std::optional<Frame> frame = Link->Receive(next))
        Dispatch(std::move(*frame));
    }
    Link->Flush(Clock::now());
  } catch (...) {
    // Unwinding has released the lock that Dispatch or CheckClocks held, which Break needs, as the
    // mutex is not recursive.
    Break(NestCurrentException(
        Error(Code::ConnectionLost, TextFormat::FormatMessage(Msg::IpcConnectionLost, Host))));
  }
}

/// Only with no other call waiting: the answer to that may come after the rest of the reply.
bool Connection::IsReaderBehind() {
  const std::lock_guard lock(Mutex);
  return Calls.size() == 1 && Calls.begin()->second.Call->IsStreamed() &&
         Calls.begin()->second.Call->IsBehind();
}

/// Ends the calls whose time is up, watches the peer, and returns when to look again. While the
/// reader is behind, the peer's silence is our own doing.
Deadline Connection::CheckClocks(bool readerBehind) {
  const std::lock_guard lock(Mutex);
  const Clock::time_point now = Clock::now();
  Deadline next = Never;
  for (auto entry = Calls.begin(); entry != Calls.end();) {
    if (entry->second.Expiry > now) {
      next = std::min(next, entry->second.Expiry);
      ++entry;
      continue;
    }
    entry->second.Call->PostEnd({.Failure = entry->second.EndsAtInterrupt
                                                ? InterruptedCall()
                                                : Error(Code::TimedOut, Msg::IpcTimedOut)});
    // Silence is measured over the shorter of the call's own wait and the grace. With a grace of 2
    // seconds, say, and a call begun 10 seconds ago, a service last heard 3 seconds ago is silent,
    // and one heard 1 second ago is not. An interrupt from before the connection opened does not
    // count.
    const Clock::time_point since =
        std::max(entry->second.Began,
                 now - std::chrono::duration_cast<Clock::duration>(Interruption::GraceTime));
    if (Interruption::GetTime() >= Opened && LastHeard <= since)
      Silent = true;
    entry = Abandon(entry);
  }
  if (readerBehind) {
    // A call that begins now must have the reader read again.
    NextLook.reset();
    return next;
  }
  if (!Calls.empty()) {
    // Check may send a Ping, and throws when one stays unanswered too long, which ends the loop in
    // Serve.
    next = std::min(next, Watch.Check(*Link, now));
    NextLook = next;
    return next;
  }
  // Idle, the reader looks again when a call that began now would first need a Ping.
  const Deadline ping = Watch.GetFirstPingTime(*Link);
  // Once that time has passed, next stays Never and the reader sleeps until woken; the empty
  // NextLook makes Begin wake it.
  if (ping > now)
    NextLook = next = ping;
  else
    NextLook.reset();
  return next;
}

void Connection::Dispatch(Frame frame) {
  const std::lock_guard lock(Mutex);
  LastHeard = Clock::now();
  Silent = false;
  if (frame.Call == NoCall) {
    if (frame.Type == FrameType::Pong)
      return;
    throw frame.Type == FrameType::Failure ? DecodeFailure(frame.Payload) : ProtocolViolation();
  }
  if (frame.Call > LastCall)
    throw ProtocolViolation();
  // An earlier id that is no longer here is a call we gave up, whose answer crossed our Cancel.
  if (const auto entry = Calls.find(frame.Call); entry != Calls.end())
    DispatchToCall(entry, std::move(frame));
}

void Connection::DispatchToCall(CallTable::iterator entry, Frame frame) {
  Outstanding& outstanding = entry->second;
  if (frame.IsPiece) {
    if (DispatchPiece(outstanding, frame))
      Calls.erase(entry);
    return;
  }
  // Cases that return keep the entry for further frames; those that break have ended the call and
  // go on to the erase.
  switch (frame.Type) {
    case FrameType::Progress:
      return outstanding.Call->PostProgress(std::min(DecodeNumber(frame.Payload), FullProgress));
    case FrameType::ReplyPiece:
      return outstanding.Reply.Add(std::move(frame.Payload));
    case FrameType::Reply:
      outstanding.Reply.Add(std::move(frame.Payload));
      outstanding.Call->PostEnd({.Reply = std::move(outstanding.Reply).Join()});
      break;
    case FrameType::Failure:
      outstanding.Call->PostEnd({.Failure = DecodeFailure(frame.Payload)});
      break;
    default:
      throw ProtocolViolation();
  }
  Calls.erase(entry);
}

bool Connection::DispatchPiece(Outstanding& outstanding, const Frame& frame) {
  // The last piece of a ReplyPiece frame ends that frame but not the reply.
  const bool ends = frame.EndsFrame && frame.Type == FrameType::Reply;
  if (outstanding.Call->IsStreamed()) {
    outstanding.Streamed += frame.Piece.size();
    // Nothing is stored that could be measured, so the bytes are summed here. Going over the limit
    // breaks the connection for every call on it.
    if (outstanding.Streamed > MaxReplySize)
      throw TooLarge(outstanding.Streamed, MaxReplySize);
    outstanding.Call->PostPiece(frame.Piece, ends);
    return ends;
  }
  outstanding.Reply.Append(frame.Piece, frame.Left);
  if (ends)
    outstanding.Call->PostEnd({.Reply = std::move(outstanding.Reply).Join()});
  return ends;
}

Connection::CallTable::iterator Connection::Abandon(CallTable::iterator entry) {
  // The caller holds Mutex and posts the call's end itself.
  Link->Send(EncodeFrame(FrameType::Cancel, entry->first));
  return Calls.erase(entry);
}

/// On the listeners' thread, while the interrupt stands.
void Connection::OnInterrupt() {
  const bool grace = Interruption::Grace::IsActive();
  // Counted from the interrupt, not from now, so a listener that runs late gives no extra time.
  const Deadline graceOver = Interruption::GetTime() + Interruption::GraceTime;
  const std::lock_guard lock(Mutex);
  for (auto entry = Calls.begin(); entry != Calls.end();) {
    Outstanding& outstanding = entry->second;
    if (!grace) {
      outstanding.Call->PostEnd({.Failure = InterruptedCall()});
      entry = Abandon(entry);
      continue;
    }
    if (graceOver < outstanding.Expiry) {
      outstanding.Expiry = graceOver;
      outstanding.EndsAtInterrupt = true;
    }
    ++entry;
  }
  // The reader looks at its clocks again.
  Link->Wake();
}

void Connection::Break(const Error& failure) {
  const std::lock_guard lock(Mutex);
  // Stored under the same lock that empties the table, so a call is either ended here or finds
  // Broken in Begin.
  Broken = failure;
  for (const auto& [id, outstanding] : Calls)
    outstanding.Call->PostEnd({.Failure = failure});
  Calls.clear();
}

}  // namespace Ipc
