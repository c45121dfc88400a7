// The text of paths. What they lead to is in path.cpp.

#include "base/common/format.h"
#include "data/por/errors.h"
#include "data/por/path.h"
#include "data/por/path_steps.h"
#include "messages/por.h"

namespace Por::Util {
namespace {

constexpr char PropertySeparator = '.';
constexpr char TraitSeparator = '^';
constexpr std::string_view EscapedDot = "&d;";
constexpr std::string_view EscapedCaret = "&r;";

bool IsSeparator(char symbol) {
  return symbol == PropertySeparator || symbol == TraitSeparator;
}

/// The length of the component that `text` starts with. Its first character is never its end.
std::size_t FindPathSeparator(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!IsSeparator(text[i]))
      continue;
    if (i + 1 == text.size() || text[i + 1] != text[i])
      return i;
    ++i;
  }
  return text.size();
}

}  // namespace

bool PathSteps::Next() {
  if (Rest.empty())
    return false;
  TraitStep = Rest.front() == TraitSeparator;
  if (IsSeparator(Rest.front()))
    Rest.remove_prefix(1);
  Component = Rest.substr(0, FindPathSeparator(Rest));
  Rest.remove_prefix(Component.size());
  if (Component.find('&') != std::string_view::npos) {
    Unescaped = UnescapePathComponent(Component);
    Component = Unescaped;
  }
  return !Component.empty();
}

std::string EscapePathComponent(Name name) {
  std::string component;
  for (const char symbol : name) {
    if (IsSeparator(symbol))
      component += symbol == PropertySeparator ? EscapedDot : EscapedCaret;
    else
      component += symbol;
  }
  return component;
}

std::string UnescapePathComponent(std::string_view component) {
  std::string name;
  while (!component.empty()) {
    const bool isDot = component.starts_with(EscapedDot);
    if (isDot || component.starts_with(EscapedCaret)) {
      name += isDot ? PropertySeparator : TraitSeparator;
      component.remove_prefix(EscapedDot.size());
    } else {
      name += component.front();
      component.remove_prefix(1);
    }
  }
  return name;
}

std::string MakePropertyPath(Name name) {
  return PropertySeparator + EscapePathComponent(name);
}

std::string AppendPropertyToPath(std::string_view path, Name name) {
  return std::string(path) + MakePropertyPath(name);
}

std::string SplitLastPathComponent(std::string& path) {
  std::string last;
  std::size_t parentSize = path.size();
  PathSteps steps(path);
  for (std::size_t start = 0; steps.Next(); start = path.size() - steps.Remaining()) {
    last = steps.GetName();
    parentSize = start;
  }
  path.resize(parentSize);
  return last;
}

std::vector<std::string> WalkPath(std::string_view path) {
  if (path.empty())
    return {};
  if (path.front() != PropertySeparator)
    throw ModuleError(Code::Internal, Format(Msg::PorPathBadBeginning, path));
  if (path.size() == 1)
    throw ModuleError(Code::Internal, Format(Msg::PorPathEmptyToken, path));
  if (path.back() == PropertySeparator)
    throw ModuleError(Code::Internal, Format(Msg::PorPathBadEnd, path));

  std::vector<std::string> names;
  while (!path.empty()) {
    path.remove_prefix(1);
    const std::string_view component = path.substr(0, path.find(PropertySeparator));
    names.push_back(UnescapePathComponent(component));
    path.remove_prefix(component.size());
  }
  return names;
}

}  // namespace Por::Util
