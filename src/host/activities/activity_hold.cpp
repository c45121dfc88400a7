#include "host/activities/activity_hold.h"

#include <set>
#include <string>

#include "base/common/format.h"
#include "data/por/masked_copy.h"
#include "host/error_codes.h"
#include "messages/host.h"

namespace Host {

using Common::Error;

namespace {

using Por::Unit;

/// A value as a refusal shows it: a plain one as it is, anything larger by its kind.
std::u16string Shown(const Unit* value) {
  if (!value || value->IsNil())
    return u"none";
  return value->Accept([](const auto& content) -> std::u16string {
    using T = std::decay_t<decltype(content)>;
    if constexpr (std::is_same_v<T, bool>)
      return content ? u"true" : u"false";
    else if constexpr (std::is_integral_v<T>)
      return Common::Format(u"{0}", static_cast<std::int64_t>(content));
    else if constexpr (std::is_same_v<T, std::u16string>)
      return u"'" + content + u"'";
    else if constexpr (std::is_same_v<T, Common::Guid>)
      return Common::GuidToText(content);
    else if constexpr (std::is_same_v<T, Por::Array>)
      return u"a list";
    else
      return u"a record";
  });
}

/// Where two arguments first differ: the path of the field, and its two values.
struct Difference {
  std::u16string Path;
  const Unit* Sent;
  const Unit* Shown;
};

std::optional<Difference> FirstDifference(const Unit* sent, const Unit* shown,
                                          const std::u16string& path) {
  const auto into = [&](std::u16string_view name) {
    return path.empty() ? std::u16string(name) : path + u"." + std::u16string(name);
  };
  if (sent && shown && sent->IsComposite() && shown->IsComposite()) {
    std::set<std::string> names;
    for (const auto& property : sent->As<Por::Composite>())
      names.insert(property.Name);
    for (const auto& property : shown->As<Por::Composite>())
      names.insert(property.Name);
    for (const std::string& name : names) {
      if (auto found = FirstDifference(sent->FindProperty(name), shown->FindProperty(name),
                                       into(std::u16string(name.begin(), name.end()))))
        return found;
    }
  } else if (sent && shown && sent->IsArray() && shown->IsArray() &&
             sent->As<Por::Array>().size() == shown->As<Por::Array>().size()) {
    for (std::size_t i = 0; i < sent->As<Por::Array>().size(); ++i) {
      if (auto found = FirstDifference(&sent->As<Por::Array>()[i], &shown->As<Por::Array>()[i],
                                       into(Common::Format(u"{0}", static_cast<std::int64_t>(i)))))
        return found;
    }
  } else if (!sent || !shown || sent->Kind() != shown->Kind() || *sent != *shown) {
    return Difference{path, sent, shown};
  }
  // Alike in every field, and so apart in a trait.
  if (sent && shown && *sent != *shown)
    return Difference{path.empty() ? u"its type" : path + u" (its type)", sent, shown};
  return std::nullopt;
}

}  // namespace

Por::Unit HeldArgument(const Por::Unit* argument) {
  return argument ? Por::Util::MaskedCopy(*argument) : Por::Unit();
}

Error Refuse(const ActivityHold& hold, const ActivityRow& row) {
  if (row.Id != hold.Activity)
    return Error(Code::ActivityContradicted,
                 Format(Msg::OtherActivityShown, hold.Activity, row.Id));
  if (hold.Task) {
    // A run that names no task cannot be told from the run of another.
    if (!row.Task)
      return Error(Code::ActivityContradicted, Format(Msg::RunWithoutTask, row.Id, *hold.Task));
    if (*row.Task != *hold.Task)
      return Error(Code::ActivityContradicted,
                   Format(Msg::RunOfOtherTask, *hold.Task, row.Id, *row.Task));
  }
  if (hold.Argument) {
    if (!row.Argument)
      return Error(Code::ActivityContradicted, Format(Msg::ActivityWithoutArgument, row.Id));
    const Unit shown = HeldArgument(&*row.Argument);
    const auto quote = [&](const Unit* value) {
      return hold.Line ? hold.Line->ShowMessage(Shown(value)) : Shown(value);
    };
    if (const auto other = FirstDifference(&*hold.Argument, &shown, u""))
      return Error(Code::ActivityContradicted,
                   Format(Msg::ActivityOfOtherArgument, row.Id,
                          other->Path.empty() ? u"the whole" : other->Path, quote(other->Sent),
                          quote(other->Shown)));
  }
  return {};
}

}  // namespace Host
