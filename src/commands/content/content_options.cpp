#include "commands/content/content_options.h"

#include <algorithm>

#include "framework/utils/parameter_errors.h"

namespace CommandLine {
namespace {

void ValidateContentTypeOptionValue(const TextOption& type) {
  if (!type.IsGiven() || std::ranges::find(ContentOptions::ContentTypes, type.Value()) !=
                             std::end(ContentOptions::ContentTypes))
    return;
  throw MakeInvalidValueErrorWithChoices(type.Shown(), ContentOptions::ContentTypes);
}

}  // namespace

ContentOptions::ContentOptions(OptionSource& source) : Archive(source) {
  Consume(source, Archive, Backup, ContentPath, ContentType, Recreate);
  ValidateArchiveOption(Archive);
  ValidateContentTypeOptionValue(ContentType);
}

}  // namespace CommandLine
