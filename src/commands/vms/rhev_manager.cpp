/*
 * Copies typed options into the RHEV types of a request. Nothing is checked or looked up here, so
 * a command that requires an address, name or id must test for it itself.
 */
#include "commands/vms/rhev_manager.h"

namespace CommandLine {

Rhev::Server MakeRhevServer(const HostOption& manager) {
  const Common::Credentials logon = manager.GetCredentials().value_or(Common::Credentials{});
  Rhev::Server server;
  server.SetAddress(manager.GetHost().value_or(u"").Typed());
  server.SetCredentials({logon.UserName, logon.Password});
  return server;
}

Rhev::Resource MakeRhevResource(const TextOption& name, const TextOption& id) {
  Rhev::Resource resource;
  resource.SetName(name.ValueOr({}).Typed());
  resource.SetID(id.ValueOr({}).Typed());
  return resource;
}

}  // namespace CommandLine
