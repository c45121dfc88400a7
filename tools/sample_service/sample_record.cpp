/*
 * Turns a call into one line of text that stays the same from run to run. DescribeCall takes the
 * names from the packet through NameRequest, adds the numbers, and lets DescribeArguments decode
 * the calls it knows: views go to DescribePattern, command messages to DescribeMessage. Both use
 * Writer, which walks a unit recursively and appends to one string. What varies or should stay
 * private is replaced on the way: GUIDs, the home folder, the contents of blobs and the secrets in
 * patterns.
 */
#include "tools/sample_service/sample_record.h"

#include <regex>

#include "base/common/text_conversion.h"
#include "data/por/masked_copy.h"
#include "data/por/unit.h"
#include "interfaces/dml_view.h"
#include "interfaces/message_processor.h"
#include "tests/support/fake_service/decode.h"

namespace Sample {
namespace {

constexpr std::string_view RequestPrefix = "<request_";
constexpr std::uint32_t ViewManagerId = 271;
constexpr std::uint32_t MessageProcessorId = 304;

/// The names of the kinds, in the order of Por::ValueKind, as the documents write them.
constexpr std::string_view KindNames[] = {"Nil",    "Bool",  "UInt8",  "Int8",  "UInt16", "Int16",
                                          "UInt32", "Int32", "UInt64", "Int64", "Double"};

/// Writes units on one line: `{Name: value}`, `[a, b]`, a String in quotes, and each trait after
/// its unit as ` [Name=value]`.
struct Writer {
  // Only a reference, so the text passed in has to outlive the writer.
  const std::u16string& Home;
  std::string Out;

  // With the home "/home/ann", the text "/home/ann/docs" is written as "~/docs". An empty home is
  // skipped, since every text starts with it and would get a "~" in front.
  void Text(const std::u16string& text) {
    std::u16string shown = text;
    if (!Home.empty() && shown.starts_with(Home))
      shown.replace(0, Home.size(), u"~");
    Out += '"' + Common::Utf16ToUtf8(shown) + '"';
  }

  // Accept picks the Scalar overload for the kind held; those for arrays and composites call back
  // here for their elements, so nesting needs no further code.
  void Value(const Por::Unit& unit) {
    unit.Accept([this](const auto& value) { Scalar(value); });
    for (const Por::Trait& trait : unit.GetTraits()) {
      Out += " [" + std::string(trait.Name);
      // A trait with a plain nil shows its name only, as ` [Name]`. A nil that has traits of its
      // own is still written, or they would be lost.
      if (!trait.Value.IsNil() || !trait.Value.GetTraits().empty()) {
        Out += '=';
        Value(trait.Value);
      }
      Out += ']';
    }
  }

  void Scalar(Por::NilValue) { Out += "nil"; }
  // A bool is arithmetic too, but this overload wins over the template, so the output is `true`
  // without a kind.
  void Scalar(bool value) { Out += value ? "true" : "false"; }
  template <typename Number>
  requires std::is_arithmetic_v<Number>
  void Scalar(Number value) {
    // Kinds never convert: a UInt32 0 is no UInt64 0, so the kind is shown.
    Out += std::string(KindNames[static_cast<std::size_t>(Por::KindOf<Number>)]) + ' ' +
           std::to_string(value);
  }
  // Only the size is shown, so the content of a blob never reaches the record.
  void Scalar(const Por::Blob& blob) { Out += "bytes(" + std::to_string(blob.size()) + ")"; }
  void Scalar(const Common::Guid&) {
    // Activities, tasks and plans have ids that the run made up.
    Out += "<guid>";
  }
  void Scalar(const std::u16string& text) { Text(text); }
  void Scalar(const Common::Error& error) { Out += "error " + std::to_string(error.GetCode()); }
  void Scalar(const Por::Array& elements) {
    Out += '[';
    const char* separator = "";
    for (const Por::Unit& element : elements) {
      Out += separator;
      Value(element);
      separator = ", ";
    }
    Out += ']';
  }
  void Scalar(const Por::Composite& properties) {
    Out += '{';
    const char* separator = "";
    for (const auto& [name, value] : properties) {
      Out += separator + std::string(name) + ": ";
      Value(value);
      separator = ", ";
    }
    Out += '}';
  }
};

/// The text with each GUID in it, which a client makes new for each message, as `<guid>`.
std::string HideGuids(std::string text) {
  // Static, so that the expression is compiled once and not for each call.
  static const std::regex Guid(
      "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
  return std::regex_replace(text, Guid, "<guid>");
}

// A null pattern is written as `nil`, like an empty unit.
std::string DescribePattern(const Por::SharedUnit& pattern, const std::u16string& home) {
  Writer writer{home, {}};
  // A pattern can carry a logon, whose secrets a record must not show.
  writer.Value(pattern ? Por::Util::MaskedCopy(*pattern) : Por::Unit());
  return writer.Out;
}

// The command's own GUID stays readable, since it tells which command was sent. A result looks
// like "command <id>, record <type> {First, Second}", and the braces are left out when there are
// no fields.
std::string DescribeMessage(const Tol::CommandMessage& message, const std::u16string& home) {
  std::string text = "command " + Common::GuidToString(message.Command);
  const Por::Unit argument = message.Argument ? *message.Argument : Por::Unit();
  if (const Por::Unit* type = argument.FindTrait("Is"); type && type->Is<std::u16string>())
    text += ", record " + Common::Utf16ToUtf8(type->As<std::u16string>());
  else if (argument.IsNil())
    text += ", no record";
  else
    text += ", a composite without `Is`";
  if (const auto* fields = argument.AsIf<Por::Composite>(); fields && !fields->empty()) {
    // Its fields by name only: their values are the command line's.
    const char* separator = " {";
    for (const auto& field : *fields) {
      text += separator + std::string(field.Name);
      separator = ", ";
    }
    text += '}';
  }
  if (!message.ForceQueue.empty()) {
    // Text shortens the home folder and adds the quotes; a GUID inside the queue's name is part of
    // a string there, so HideGuids has to replace it afterwards.
    Writer writer{home, {}};
    writer.Text(message.ForceQueue);
    text += ", ForceQueue " + HideGuids(writer.Out);
  }
  return text;
}

/// What the call asked for, if it is a view or a command message.
std::string DescribeArguments(const Ipc::CallMessage& message, const std::u16string& home) {
  using namespace Dml::ViewManagement;
  // The component is compared first, so a method's number is only matched within its own
  // interface. A call that matches nothing gives an empty text, and DescribeCall then adds no
  // colon.
  if (message.ComponentId == ViewManagerId) {
    if (message.MethodId == ViewManager::OpenStaticView.Descriptor().MethodId)
      return DescribePattern(
          std::get<0>(Fake::Decode(ViewManager::OpenStaticView, message)).Pattern, home);
    if (message.MethodId == ViewManager::OpenDynamicView.Descriptor().MethodId)
      return DescribePattern(
          std::get<0>(Fake::Decode(ViewManager::OpenDynamicView, message)).Pattern, home);
    if (message.MethodId == ViewManager::AddInterest.Descriptor().MethodId)
      return DescribePattern(
          std::get<0>(Fake::Decode(ViewManager::AddInterest, message)).Interest.Pattern, home);
  }
  if (message.ComponentId == MessageProcessorId) {
    if (message.MethodId == Tol::MessageProcessor::Process.Descriptor().MethodId)
      return DescribeMessage(std::get<0>(Fake::Decode(Tol::MessageProcessor::Process, message)),
                             home);
    if (message.MethodId == Tol::MessageProcessor::Control.Descriptor().MethodId)
      return "action " +
             std::to_string(std::get<0>(Fake::Decode(Tol::MessageProcessor::Control, message))
                                .Operation.Action);
  }
  return {};
}

}  // namespace

// For `<request_ViewManager_OpenStaticView />` the element is cut at the space and split at its
// first underscore, which gives {"ViewManager", "OpenStaticView"}. Later underscores stay in the
// method's name.
std::optional<std::pair<std::string, std::string>> NameRequest(const Ipc::CallMessage& message) {
  const std::string& packet = message.Packet;
  const std::size_t start = packet.find(RequestPrefix);
  if (start == std::string::npos)
    return std::nullopt;
  const std::size_t begin = start + RequestPrefix.size();
  // Without a closing character find_first_of gives npos; the length is then larger than the rest,
  // and substr stops at the end of the packet.
  const std::string element = packet.substr(begin, packet.find_first_of(" />", begin) - begin);
  const std::size_t split = element.find('_');
  // An element without an underscore counts as the method, with an empty interface.
  if (split == std::string::npos)
    return std::pair{std::string(), element};
  return std::pair{element.substr(0, split), element.substr(split + 1)};
}

std::string DescribeCall(const Ipc::CallMessage& message, const std::u16string& home) {
  const auto name = NameRequest(message);
  std::string text = name ? name->first + '.' + name->second : std::string("?");
  text += " (" + std::to_string(message.ComponentId) + '.' + std::to_string(message.MethodId) + ')';
  // A message that cannot be decoded still gets its line, with the error's code in place of the
  // arguments. Only Common::Error is caught.
  try {
    if (std::string arguments = DescribeArguments(message, home); !arguments.empty())
      text += ": " + arguments;
  } catch (const Common::Error& error) {
    text += ": unreadable (" + std::to_string(error.GetCode()) + ')';
  }
  return text;
}

}  // namespace Sample
