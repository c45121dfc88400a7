#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "types/instance.h"

// The parameters of the instances that the commands read, each named once here. An instance keeps
// them as texts under their names; its view reads them where they lie, as the view of a declared
// record reads a row, and a query or a lookup names a parameter by one of these names, never by a
// text of its own.

namespace CommandLine {

namespace InstanceParameter {
/// Of a virtual machine.
inline constexpr std::u16string_view Name = u"Name";
inline constexpr std::u16string_view HostName = u"VMHostName";
inline constexpr std::u16string_view State = u"State";
inline constexpr std::u16string_view OperatingSystem = u"OperatingSystem";
/// The path of its configuration, and the address that a recovery into it goes to.
inline constexpr std::u16string_view Path = u"Path";
inline constexpr std::u16string_view Uri = u"Uri";
/// The server that runs the machine, as the id of its instance.
inline constexpr std::u16string_view Server = u"Server";
/// Of a replica: the machine that it was made from, and when it was last replicated (seconds
/// since 1970, as decimal text).
inline constexpr std::u16string_view SourceMachine = u"SourceMachine";
inline constexpr std::u16string_view ReplicationTime = u"ReplicationTime";
/// Of a virtual machine or server: its platform, such as "mshyperv".
inline constexpr std::u16string_view Platform = u"Type";
/// Of a virtual server: the address of the virtual center that manages it, and its host.
inline constexpr std::u16string_view VirtualCenterAddress = u"VirtualCenterIP";
inline constexpr std::u16string_view ServerHost = u"VSHost";
/// Of any instance.
inline constexpr std::u16string_view InfrastructuralId = u"InfrastructuralId";
}  // namespace InstanceParameter

/// The value of the first parameter of that name (letter case counts); absent when it has none.
/// It lives as long as the instance.
std::optional<std::u16string_view> FindInstanceParameter(
    const InstanceManagement::Instance& instance, std::u16string_view name);

/// A virtual machine instance, read in place; a parameter that it lacks is absent. The instance
/// must outlive the view, which copies nothing.
class VirtualMachineView {
public:
  explicit VirtualMachineView(const InstanceManagement::Instance& instance) : Machine(instance) {}

  const Common::Guid& ID() const { return Machine.ID; }
  std::u16string_view FullPath() const { return Machine.FullPath; }
  std::uint32_t BackupStatus() const { return Machine.BackupStatus; }

  std::optional<std::u16string_view> Name() const { return Read(InstanceParameter::Name); }
  std::optional<std::u16string_view> HostName() const { return Read(InstanceParameter::HostName); }
  std::optional<std::u16string_view> State() const { return Read(InstanceParameter::State); }
  std::optional<std::u16string_view> OperatingSystem() const {
    return Read(InstanceParameter::OperatingSystem);
  }
  std::optional<std::u16string_view> Path() const { return Read(InstanceParameter::Path); }
  std::optional<std::u16string_view> Uri() const { return Read(InstanceParameter::Uri); }
  std::optional<std::u16string_view> Server() const { return Read(InstanceParameter::Server); }
  std::optional<std::u16string_view> ReplicationTime() const {
    return Read(InstanceParameter::ReplicationTime);
  }

private:
  std::optional<std::u16string_view> Read(std::u16string_view name) const {
    return FindInstanceParameter(Machine, name);
  }

  const InstanceManagement::Instance& Machine;
};

}  // namespace CommandLine
