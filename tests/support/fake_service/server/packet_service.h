#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/fake_service/server/authority.h"
#include "tests/support/fake_service/server/error_codes.h"
#include "tests/support/fake_service/server/method_key.h"
#include "tests/support/fake_service/server/server.h"

namespace Fake {

/// A service that knows packets only as bytes: it answers with the handlers it is given, and keeps
/// what it was sent. Until told otherwise it is every service, and admits every logon and no
/// ticket.
///
/// Everything may be called from any thread at any time, also from a handler. Handlers run on
/// threads of their own, at the same time as each other; what they use must outlive Stop.
class PacketService {
public:
  /// Gives the reply packet, or throws the Common::Error that the call fails with. A Reply that the
  /// handler keeps and returns each time goes to every call without being copied.
  using PacketHandler = std::function<Reply(Call& call)>;
  /// Gives the answer to a REST request, or throws the Common::Error that it fails with.
  using RestHandler = std::function<Ipc::RestResponse(RestCall& call)>;
  /// Gives the versions of a component, or throws the Common::Error that the query fails with.
  using VersionHandler = std::function<Ipc::VersionRange(std::uint32_t componentId)>;

  PacketService();
  virtual ~PacketService() { Stop(); }

  // Being reached. A service may listen in both ways.

  /// Serves "localhost" for clients that have this path in HALVANE_SOCKET.
  void ListenOnSocket(const std::string& path) { Listener->ListenOnSocket(path); }
  /// Listens on 127.0.0.1, and returns the port. Port 0 takes a free one.
  std::uint16_t ListenOnTls(std::uint16_t port = 0) { return Listener->ListenOnTls(port); }
  /// Ends the service for good, and waits for its handlers; so not from one of them.
  void Stop() { Listener.reset(); }

  // Who gets in.

  void ServeOnly(std::uint32_t serviceId);
  void RequireLogon(std::u16string userName, std::u16string password);
  void TrustTicketsOf(const Authority& issuer);
  /// The key and certificate of its handshakes, with which it also signs its tickets.
  Authority GetAuthority();
  void ChangeCertificate();
  /// Shows that key and certificate from now on, as a second address of one machine would.
  void ChangeCertificate(const Authority& identity);

  // What it answers. A call or a version query that has no answer fails with Code::NoHandler.

  /// Replaces the method's handler.
  void HandlePackets(MethodKey method, PacketHandler handler);
  void SetVersions(std::uint32_t componentId, Ipc::VersionRange versions);
  /// Answers the calls of every method that has no handler, and the version queries of every
  /// component that has no versions, in place of failing them with Code::NoHandler.
  void HandleOthers(PacketHandler handler, VersionHandler versions);
  /// Replaces the handler of a REST path. A path without one is answered with status 404 and a
  /// short text.
  void HandleRest(std::string path, RestHandler handler);
  /// Replaces the handler of the REST paths that begin with `prefix` and have no handler of their
  /// own, as a path that carries an id does. The longest prefix that fits answers.
  void HandleRestBelow(std::string prefix, RestHandler handler);

  // How it goes wrong.

  /// Calls of the method that come from now on wait, before their handler runs, until Release or
  /// until they are canceled: all but the next `passing` of them to come. Whether a call waits is
  /// settled as it comes, in the order in which the calls came: a call that came before, such as
  /// one of a client that has ended and whose thread is only now on its way to the handler, takes
  /// no pass, and is not held anew.
  void Hold(MethodKey method, std::size_t passing = 0);
  /// Lets go the calls that came while the method was held, and holds no more.
  void Release(MethodKey method);
  /// Commits the fault in place of every answer to the method.
  void Misbehave(MethodKey method, Fault fault);
  /// Sends each reply packet of the method as `rewrite` makes it from the handler's, as a service
  /// that writes some values in forms of its own does.
  void RewriteReplies(MethodKey method, std::function<std::string(std::string)> rewrite);
  /// Commits the fault in place of one frame. All frames but Pongs count, from 0, over all
  /// connections.
  void MisbehaveAtFrame(std::size_t index, Fault fault);
  /// Forgets the faults of frames not yet sent, so that one armed for a client that ended first
  /// does not spoil the next client's.
  void DisarmFrames();
  std::size_t CountFrames();

  // What it got.

  /// Refused ones too.
  std::vector<Ipc::Hello> GetHellos();
  /// In the order they came, with a handler or without.
  std::vector<Ipc::CallMessage> GetMessages();
  std::vector<Ipc::CallMessage> GetMessages(MethodKey method);
  std::size_t CountMessages();
  /// The REST requests, in the order they came.
  std::vector<RestCall> GetRestCalls();
  /// The calls of the method so far, from which a test that runs the program more than once counts
  /// the calls of one run.
  std::size_t CountCalls(MethodKey method);
  /// Waits until so many calls of the method have come, counted from the service's start; throws
  /// (ThrowNeverCame) once the clients have ended without them (awaiting.h), or after five minutes,
  /// which only a hang takes.
  void AwaitCalls(MethodKey method, std::size_t count = 1);
  /// Waits until every call of the method that has come is done with, its handler returned and its
  /// answer sent or dropped, so that nothing of a client that has ended still acts on what the
  /// next one meets; throws as AwaitCalls does.
  void AwaitAnswered(MethodKey method);

protected:
  /// As SetVersions, unless the component has its versions already.
  void OfferVersions(std::uint32_t componentId, Ipc::VersionRange versions);

private:
  struct Behaviour {
    std::shared_ptr<const PacketHandler> Handler;
    std::shared_ptr<const std::function<std::string(std::string)>> Rewrite;
    std::optional<Fault> Misbehave;
    bool Held = false;
    std::size_t Passing = 0;
    /// How many times the method has been released.
    std::size_t Releases = 0;
    std::size_t Calls = 0;
    std::size_t Answered = 0;
  };

  /// What the server's threads call: an object of its own, whose table of virtual functions stays
  /// as it is while a class derived from the service is destroyed and the server is not yet
  /// stopped.
  class Handlers final : public Backend {
  public:
    explicit Handlers(PacketService& owner) : Owner(owner) {}

    Authority GetAuthority() override { return Owner.GetAuthority(); }
    void Admit(const Ipc::Hello& hello, Ipc::ByteView certificate) override {
      Owner.Admit(hello, certificate);
    }
    Ipc::VersionRange GetVersions(std::uint32_t componentId) override {
      return Owner.GetVersions(componentId);
    }
    void OnCall(Call& call) override { Owner.OnCall(call); }
    Reply Answer(Call& call) override { return Owner.Answer(call); }
    void OnAnswered(const Call& call) override { Owner.OnAnswered(call); }
    Ipc::RestResponse AnswerRest(RestCall& call) override { return Owner.AnswerRest(call); }
    std::optional<Fault> NextFault() override { return Owner.NextFault(); }

  private:
    PacketService& Owner;
  };

  void Admit(const Ipc::Hello& hello, Ipc::ByteView certificate);
  Ipc::VersionRange GetVersions(std::uint32_t componentId);
  void OnCall(Call& call);
  Reply Answer(Call& call);
  void OnAnswered(const Call& call);
  Ipc::RestResponse AnswerRest(RestCall& call);
  std::optional<Fault> NextFault();

  std::mutex Mutex;
  std::condition_variable_any Changed;

  std::optional<std::uint32_t> OnlyService;
  std::optional<std::pair<std::u16string, std::u16string>> Logon;
  std::optional<Authority> OwnAuthority;
  std::vector<Authority> Issuers;

  std::map<MethodKey, Behaviour> Methods;
  std::map<std::uint32_t, Ipc::VersionRange> Versions;
  std::shared_ptr<const PacketHandler> OthersHandler;
  VersionHandler OthersVersions;
  std::map<std::string, std::shared_ptr<const RestHandler>, std::less<>> RestHandlers;
  std::map<std::string, std::shared_ptr<const RestHandler>, std::less<>> RestPrefixHandlers;
  std::map<std::size_t, Fault> FrameFaults;

  std::size_t Frames = 0;
  std::vector<Ipc::Hello> Hellos;
  std::vector<Ipc::CallMessage> Messages;
  std::vector<RestCall> RestCalls;

  Handlers ServerSide{*this};
  std::unique_ptr<Server> Listener;
};

}  // namespace Fake
