/*
 * Converts archive types to words and back through one table, so that both directions agree.
 */
#include "command_shared/listing/archive_type_convert.h"

#include <algorithm>

#include "framework/options/keyword_option.h"

namespace CommandLine {
namespace {

// ArchiveType::Unknown has no entry: its word is the fallback below, and reading that word back
// fails.
constexpr Keyword<ArchiveType> Keywords[] = {
    {u"file", ArchiveType::File},
    {u"disk", ArchiveType::Disk},
    {u"vss", ArchiveType::Vss},
    {u"exchange_db", ArchiveType::ExchangeDatabase},
    {u"exchange_doc", ArchiveType::ExchangeDocuments},
    {u"exchange_unknown", ArchiveType::ExchangeUnknown},
    {u"mssql_database", ArchiveType::MsSqlDatabase},
};

}  // namespace

std::u16string ArchiveTypeToString(ArchiveType type) {
  // Searches by the Value member; a number outside the table, such as 8, ends at std::end.
  const auto* found = std::ranges::find(Keywords, type, &Keyword<ArchiveType>::Value);
  return std::u16string(found == std::end(Keywords) ? u"unknown" : found->Word);
}

ArchiveType StringToArchiveType(std::u16string_view word) {
  if (const auto type = FindKeyword(Keywords, word))
    return *type;
  throw Common::Error(Code::InvalidArgument);
}

}  // namespace CommandLine
