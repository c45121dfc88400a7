#include "machine_lookups/id_retriever.h"

#include "framework/options/value_options.h"
#include "framework/utils/error_codes.h"
#include "messages/parameters.h"

namespace CommandLine {

Common::Guid GetID(OptionSource& source) {
  StrictGuidOption id{"id"};
  Consume(source, id);
  if (!id.IsGiven())
    throw Common::Error(Code::MissingId, Msg::IdNotDefined);
  return id.Value();
}

}  // namespace CommandLine
