// The XML document of a key file, which holds one key with everything below it:
//
//     <registry name="Agent">
//       <value name="Port" type="Tdword">"9876"</value>
//       <key name="Settings"> ...values and keys... </key>
//     </registry>
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/registry/stored_value.h"
#include "files/xml/node.h"

namespace Common::Registry {

inline constexpr std::string_view KeyTag = "key";
inline constexpr std::string_view ValueTag = "value";

std::unique_ptr<Xml::Node> NewRootElement(std::u16string_view keyName);
Xml::Node& AppendKeyElement(Xml::Node& key, std::u16string_view name);
Xml::Node& AppendValueElement(Xml::Node& key, std::u16string_view name, const StoredValue& value);

bool HasEntryName(const Xml::Node& element);
/// Empty for an element without a name.
std::u16string GetEntryName(const Xml::Node& element);

StoredValue ReadValueElement(const Xml::Node& element);
void WriteValueElement(Xml::Node& element, const StoredValue& value);

}  // namespace Common::Registry
