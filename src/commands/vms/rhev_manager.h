#pragma once

#include "framework/options/host_option.h"
#include "types/rhev.h"

// What the commands for the machines of an RHEV export domain share. The service that runs them
// contacts the RHEV Manager itself. Names and ids go to it as they were typed, and a missing one
// as an empty text.

namespace CommandLine {

/// The manager of "--rhevm=<address> [--credentials=<user name>,<password>[,encrypted]]", a
/// HostOption("rhevm").
Rhev::Server MakeRhevServer(const HostOption& manager);

/// An export domain or a machine.
Rhev::Resource MakeRhevResource(const TextOption& name, const TextOption& id);

}  // namespace CommandLine
