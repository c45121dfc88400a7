#include "migration/lookup_errors.h"

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/vm_lookups.h"

namespace CommandLine {

using Common::Error;

Error NotResolvedError(Common::MessageId kind, std::u16string_view name,
                       Common::ErrorLocation where) {
  return Error(Code::InvalidArgument, Format(Msg::ObjectNotResolved, kind, name), where);
}

Error AmbiguousError(Common::MessageId kind, std::u16string_view name,
                     const std::vector<std::u16string>& ids, Common::ErrorLocation where) {
  return Error(Code::InvalidArgument, Format(Msg::ObjectAmbiguous, name, kind, Utils::Join(ids)),
               where);
}

std::vector<std::u16string> IdsOf(const std::list<Instance>& instances) {
  std::vector<std::u16string> ids;
  for (const Instance& instance : instances)
    ids.push_back(Common::GuidToText(instance.ID));
  return ids;
}

std::vector<std::u16string> IdsOf(const std::vector<Gtob::Gxt::Item>& items) {
  std::vector<std::u16string> ids;
  for (const Gtob::Gxt::Item& item : items)
    ids.push_back(item.ID.GetLocalID());
  return ids;
}

void RefuseTwinInstances(const std::list<Instance>& found) {
  for (auto first = found.begin(); first != found.end(); ++first) {
    std::vector<std::u16string> paths;
    for (auto each = first; each != found.end(); ++each) {
      if (each->ID == first->ID)
        paths.push_back(u"'" + each->FullPath + u"'");
    }
    if (paths.size() > 1)
      throw Error(Code::InstanceAnswerContradicted,
                  Format(Msg::InstanceGivenMoreThanOnce, Common::GuidToText(first->ID),
                         Utils::Join(paths)));
  }
}

Instance TheOneFound(std::list<Instance> found, Common::MessageId kind, std::u16string_view name,
                     Common::ErrorLocation where) {
  return TheOneOfKind(std::move(found), NotResolvedError(kind, name, where), kind, name, where);
}

}  // namespace CommandLine
