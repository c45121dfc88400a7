#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/workers/interruption.h"
#include "remoting/connection/keep_alive.h"
#include "remoting/connection/pending_call.h"
#include "remoting/connection/reply_pieces.h"
#include "requests/wire/channel.h"

namespace Ipc {

/// Carries any number of calls at once over a channel that the service has accepted.
///
/// A thread of its own does all reading and writing, and only ever posts to the calls' mailboxes.
/// When the channel breaks, every waiting and every later call ends with Code::ConnectionLost;
/// nothing is sent again. Safe on any thread.
///
/// An interrupt (Workers::Interruption) ends the calls in flight with Code::Interrupted, and each
/// call begun before it is taken; a Grace gives them their time to be answered first.
///
/// Once a call has been given up at its time, after an interrupt, and the service has sent nothing
/// for as long as that call or an interrupt's grace has waited, it is taken for silent: a call with
/// a time of its own, such as a command that ends still asks, is sent but not waited for, and ends
/// at once as timed out. Whatever the service sends next ends that.
///
/// A streamed reply goes to its call piece by piece. While it is the only call and its reader is
/// behind, the connection stops reading, so that the reply never piles up in memory.
class Connection {
public:
  /// `host` names the service in errors.
  Connection(std::unique_ptr<Channel> channel, std::u16string host, KeepAliveTimes times = {});

  /// Ends the calls that still wait with Code::Canceled.
  ~Connection();

  /// Sends a Call, a VersionQuery or a Rest, unless `call` has ended already. Failures are posted
  /// to it.
  void Begin(const std::shared_ptr<PendingCall>& call, FrameType type, ByteView payload,
             Deadline deadline = Never);

  /// Ends the call with Code::Canceled, before or after Begin, and tells the service if it was
  /// sent.
  void Cancel(PendingCall& call);

  /// Why the channel broke; success while it holds.
  Common::Error GetFailure();

private:
  struct Outstanding {
    std::shared_ptr<PendingCall> Call;
    Deadline Expiry;
    ReplyPieces Reply;
    /// Of a streamed reply, whose pieces are not kept here.
    std::size_t Streamed = 0;
    /// Its expiry is that of an interrupt's grace.
    bool EndsAtInterrupt = false;
    Clock::time_point Began;
  };
  using CallTable = std::map<CallId, Outstanding>;

  void Serve();
  bool IsReaderBehind();
  Deadline CheckClocks(bool readerBehind);
  void Dispatch(Frame frame);
  void DispatchToCall(CallTable::iterator entry, Frame frame);
  /// Returns whether the reply has ended.
  bool DispatchPiece(Outstanding& outstanding, const Frame& frame);
  CallTable::iterator Abandon(CallTable::iterator entry);
  void Break(const Common::Error& failure);
  void OnInterrupt();

  const std::unique_ptr<Channel> Link;
  const std::u16string Host;
  KeepAlive Watch;

  std::mutex Mutex;
  CallTable Calls;
  CallId LastCall = NoCall;
  Common::Error Broken;
  /// When the reader next looks at its clocks unasked; nothing when a call must wake it.
  std::optional<Deadline> NextLook;
  const Clock::time_point Opened = Clock::now();
  /// When the service last sent anything.
  Clock::time_point LastHeard = Opened;
  bool Silent = false;

  std::atomic<bool> Closing = false;
  const Workers::Interruption::Listener Interrupts{[this] { OnInterrupt(); }};
  std::thread Reader;
};

}  // namespace Ipc
