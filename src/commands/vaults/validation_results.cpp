#include "commands/vaults/validation_results.h"

#include <algorithm>

#include "base/common/error_text.h"
#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "commands/vaults/validation_error_codes.h"
#include "files/file/file_error.h"
#include "framework/utils/error_codes.h"
#include "messages/vault_commands.h"

namespace CommandLine {

using DMS::ValidateBackup::BackupValidationResult;
using DMS::ValidateBackup::ValidateBackupResponse;

namespace {

constexpr Common::ErrorCode WrongPasswordCodes[] = {Code::WrongPassword, Code::PasswordRefused};

/// A backup whose result holds no error validated: the field may be missing, unset or Nil.
bool HasChecksumError(const BackupValidationResult& result) {
  if (!result.HasChecksumValidationError())
    return false;
  const Por::Unit* field =
      result.Branch().Find(BackupValidationResult::ChecksumValidationErrorKey());
  return field && !field->IsNil();
}

}  // namespace

void ValidationResponseHandler::OnResponse(const Por::Unit& response) {
  JobExecutionHandlerDecoratorBase::OnResponse(response);
  // Only the last response counts: each one replaces the one before.
  Response = ValidateBackupResponse(Por::ObjectData::FromCopy(response));
}

std::u16string FormatValidationStatus(const BackupValidationResult& result,
                                      const Common::ShownLine& line) {
  if (!HasChecksumError(result))
    return std::u16string(Messages::GetText(Msg::BackupValidated));
  const Common::Error error = result.GetChecksumValidationError();
  if (!error || error.GetCode() == 0)
    return std::u16string(Messages::GetText(Msg::BackupValidated));
  // A password fault reads as such even when the data look corrupted too.
  if (std::ranges::any_of(WrongPasswordCodes, [&](auto code) { return bool(error.Find(code)); }))
    return std::u16string(Messages::GetText(Msg::BackupInvalidPassword));
  if (error.Find(Code::CorruptedData))
    return std::u16string(Messages::GetText(Msg::BackupCorruptedData));
  if (error.Find(FileSystem::Code::Corrupted))
    return std::u16string(Messages::GetText(Msg::BackupCorrupted));
  return Common::FormatErrorText(error, line);
}

void PrintValidationResults(TablePrinter& table, const ValidateBackupResponse& response,
                            bool withArchive, const Common::ShownLine& line) {
  const std::vector<BackupValidationResult> results = response.GetBackupValidationResults();
  const std::u16string validated(Messages::GetText(Msg::BackupValidated));
  std::size_t failed = 0;
  for (const BackupValidationResult& result : results) {
    std::vector<std::u16string> cells;
    if (withArchive)
      cells.push_back(result.GetArchiveName());
    cells.push_back(Common::Utf8ToUtf16(Common::GuidToString(result.GetID().GetBackupID())));
    cells.push_back(FormatValidationStatus(result, line));
    if (cells.back() != validated)
      ++failed;
    table.AddRow(cells);
  }
  if (failed != 0) {
    throw Common::Error(Code::BackupsNotValidated,
                        Format(Msg::BackupsNotValidated, failed, results.size()));
  }
}

}  // namespace CommandLine
