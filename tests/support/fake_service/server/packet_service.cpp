#include "tests/support/fake_service/server/packet_service.h"

#include <algorithm>

#include "tests/support/fake_service/server/awaiting.h"

namespace Fake {
namespace {

using Common::Error;

constexpr std::uint32_t NotFoundStatus = 404;

MethodKey MethodOf(const Ipc::CallMessage& message) {
  return {message.ComponentId, message.MethodId};
}

std::string Describe(MethodKey method) {
  return "method " + std::to_string(method.MethodId) + " of component " +
         std::to_string(method.ComponentId);
}

}  // namespace

PacketService::PacketService() : Listener(std::make_unique<Server>(ServerSide)) {}

void PacketService::ServeOnly(std::uint32_t serviceId) {
  const std::lock_guard lock(Mutex);
  OnlyService = serviceId;
}

void PacketService::RequireLogon(std::u16string userName, std::u16string password) {
  const std::lock_guard lock(Mutex);
  Logon.emplace(std::move(userName), std::move(password));
}

void PacketService::TrustTicketsOf(const Authority& issuer) {
  const std::lock_guard lock(Mutex);
  Issuers.push_back(issuer);
}

Authority PacketService::GetAuthority() {
  const std::lock_guard lock(Mutex);
  return OwnAuthority ? *OwnAuthority : OwnAuthority.emplace();
}

void PacketService::ChangeCertificate() {
  const std::lock_guard lock(Mutex);
  OwnAuthority.reset();
}

void PacketService::ChangeCertificate(const Authority& identity) {
  const std::lock_guard lock(Mutex);
  OwnAuthority = identity;
}

void PacketService::HandlePackets(MethodKey method, PacketHandler handler) {
  const std::lock_guard lock(Mutex);
  Methods[method].Handler = std::make_shared<const PacketHandler>(std::move(handler));
}

void PacketService::HandleRest(std::string path, RestHandler handler) {
  const std::lock_guard lock(Mutex);
  RestHandlers[std::move(path)] = std::make_shared<const RestHandler>(std::move(handler));
}

void PacketService::HandleRestBelow(std::string prefix, RestHandler handler) {
  const std::lock_guard lock(Mutex);
  RestPrefixHandlers[std::move(prefix)] = std::make_shared<const RestHandler>(std::move(handler));
}

std::vector<RestCall> PacketService::GetRestCalls() {
  const std::lock_guard lock(Mutex);
  return RestCalls;
}

void PacketService::SetVersions(std::uint32_t componentId, Ipc::VersionRange versions) {
  const std::lock_guard lock(Mutex);
  Versions[componentId] = versions;
}

void PacketService::HandleOthers(PacketHandler handler, VersionHandler versions) {
  const std::lock_guard lock(Mutex);
  OthersHandler = std::make_shared<const PacketHandler>(std::move(handler));
  OthersVersions = std::move(versions);
}

void PacketService::OfferVersions(std::uint32_t componentId, Ipc::VersionRange versions) {
  const std::lock_guard lock(Mutex);
  Versions.try_emplace(componentId, versions);
}

void PacketService::Hold(MethodKey method, std::size_t passing) {
  const std::lock_guard lock(Mutex);
  Methods[method].Held = true;
  Methods[method].Passing = passing;
}

void PacketService::Release(MethodKey method) {
  const std::lock_guard lock(Mutex);
  Behaviour& behaviour = Methods[method];
  behaviour.Held = false;
  ++behaviour.Releases;
  Changed.notify_all();
}

void PacketService::Misbehave(MethodKey method, Fault fault) {
  const std::lock_guard lock(Mutex);
  Methods[method].Misbehave = fault;
}

void PacketService::RewriteReplies(MethodKey method,
                                   std::function<std::string(std::string)> rewrite) {
  const std::lock_guard lock(Mutex);
  Methods[method].Rewrite =
      std::make_shared<const std::function<std::string(std::string)>>(std::move(rewrite));
}

void PacketService::MisbehaveAtFrame(std::size_t index, Fault fault) {
  const std::lock_guard lock(Mutex);
  FrameFaults[index] = fault;
}

void PacketService::DisarmFrames() {
  const std::lock_guard lock(Mutex);
  std::erase_if(FrameFaults, [&](const auto& armed) { return armed.first >= Frames; });
}

std::size_t PacketService::CountFrames() {
  const std::lock_guard lock(Mutex);
  return Frames;
}

std::vector<Ipc::Hello> PacketService::GetHellos() {
  const std::lock_guard lock(Mutex);
  return Hellos;
}

std::vector<Ipc::CallMessage> PacketService::GetMessages() {
  const std::lock_guard lock(Mutex);
  return Messages;
}

std::size_t PacketService::CountMessages() {
  const std::lock_guard lock(Mutex);
  return Messages.size();
}

std::vector<Ipc::CallMessage> PacketService::GetMessages(MethodKey method) {
  std::vector<Ipc::CallMessage> messages = GetMessages();
  std::erase_if(messages, [&](const auto& message) { return MethodOf(message) != method; });
  return messages;
}

std::size_t PacketService::CountCalls(MethodKey method) {
  const std::lock_guard lock(Mutex);
  return Methods[method].Calls;
}

void PacketService::AwaitCalls(MethodKey method, std::size_t count) {
  std::unique_lock lock(Mutex);
  if (!Await(Changed, lock, [&] { return Methods[method].Calls >= count; })) {
    ThrowNeverCame("The expected call of " + Describe(method) +
                   " never came: " + std::to_string(Methods[method].Calls) + " of " +
                   std::to_string(count) + " did.");
  }
}

void PacketService::AwaitAnswered(MethodKey method) {
  std::unique_lock lock(Mutex);
  const Behaviour& behaviour = Methods[method];
  if (!Await(Changed, lock, [&] { return behaviour.Answered == behaviour.Calls; })) {
    ThrowNeverCame("The answers to the calls of " + Describe(method) +
                   " never went: " + std::to_string(behaviour.Answered) + " of " +
                   std::to_string(behaviour.Calls) + " did.");
  }
}

Ipc::VersionRange PacketService::GetVersions(std::uint32_t componentId) {
  std::unique_lock lock(Mutex);
  if (const auto found = Versions.find(componentId); found != Versions.end())
    return found->second;
  if (const VersionHandler others = OthersVersions) {
    lock.unlock();
    return others(componentId);
  }
  throw Error(Code::NoHandler,
              "This service has no component " + std::to_string(componentId) + '.');
}

void PacketService::Admit(const Ipc::Hello& hello, Ipc::ByteView certificate) {
  const std::lock_guard lock(Mutex);
  Hellos.push_back(hello);
  if (OnlyService && hello.ServiceId != OnlyService)
    throw Error(Code::UnknownService, "This machine does not run that service.");
  if (hello.Identity == Ipc::Hello::Proof::Ticket) {
    const auto hasIssued = [&](const Authority& issuer) { return issuer.HasIssued(certificate); };
    if (std::ranges::none_of(Issuers, hasIssued))
      throw Error(Code::WrongTicket, "The ticket is not from a service that this one trusts.");
  } else if (Logon && Logon != std::pair(hello.UserName, hello.Password)) {
    throw Error(Code::WrongLogon, "The user name or the password is wrong.");
  }
}

void PacketService::OnCall(Call& call) {
  const std::lock_guard lock(Mutex);
  Messages.push_back(call.Message);
  Behaviour& behaviour = Methods[MethodOf(call.Message)];
  ++behaviour.Calls;
  // Here, in the order the calls came, and not as each thread reaches the handler, which another
  // call that came before may reach only after a test has counted this one.
  if (behaviour.Held && behaviour.Passing > 0)
    --behaviour.Passing;
  else if (behaviour.Held)
    call.HeldUntilRelease = behaviour.Releases + 1;
  Changed.notify_all();
}

Reply PacketService::Answer(Call& call) {
  const MethodKey method = MethodOf(call.Message);
  std::unique_lock lock(Mutex);
  Behaviour& behaviour = Methods[method];
  if (const std::optional<std::size_t> release = call.HeldUntilRelease)
    Changed.wait(lock, call.Canceled, [&] { return behaviour.Releases >= *release; });
  call.Misbehave = behaviour.Misbehave;
  const std::shared_ptr<const PacketHandler> handler =
      behaviour.Handler ? behaviour.Handler : OthersHandler;
  const auto rewrite = behaviour.Rewrite;
  lock.unlock();
  if (!handler)
    throw Error(Code::NoHandler, "This service does not answer " + Describe(method) + '.');
  Reply reply = (*handler)(call);
  if (!rewrite)
    return reply;
  return Reply((*rewrite)(std::string(Ipc::AsText(reply.GetBytes()))));
}

void PacketService::OnAnswered(const Call& call) {
  const std::lock_guard lock(Mutex);
  ++Methods[MethodOf(call.Message)].Answered;
  Changed.notify_all();
}

Ipc::RestResponse PacketService::AnswerRest(RestCall& call) {
  std::unique_lock lock(Mutex);
  RestCalls.push_back(call);
  const std::string& path = call.Message.Request.Path;
  const auto found = RestHandlers.find(path);
  std::shared_ptr<const RestHandler> handler =
      found == RestHandlers.end() ? nullptr : found->second;
  // In order of their text, a prefix comes before the longer ones that extend it.
  if (!handler) {
    for (const auto& [prefix, below] : RestPrefixHandlers) {
      if (path.starts_with(prefix))
        handler = below;
    }
  }
  lock.unlock();
  if (!handler) {
    constexpr std::string_view NotFound = "No such path.";
    return {.Status = NotFoundStatus, .Body = Ipc::Bytes(NotFound.begin(), NotFound.end())};
  }
  return (*handler)(call);
}

std::optional<Fault> PacketService::NextFault() {
  const std::lock_guard lock(Mutex);
  const auto found = FrameFaults.find(Frames++);
  return found == FrameFaults.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace Fake
