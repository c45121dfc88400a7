// The add-on that shows the files and folders in one folder of a backup.

#include "command_shared/listing/table.h"
#include "commands/content/content_error_codes.h"
#include "commands/content/executors.h"
#include "commands/content/list_content_addon.h"
#include "domains/data_management/item_keys.h"
#include "framework/options/bool_options.h"
#include "framework/utils/size.h"
#include "framework/utils/time_text.h"
#include "messages/columns.h"
#include "messages/content_commands.h"
#include "messages/disk_listing.h"
#include "types/archive.h"

namespace CommandLine {
namespace {

using Common::Error;
using Gtob::Gxt::Item;

constexpr std::string_view ListContentFileAddonName = "List content files add-on";
constexpr std::u16string_view Files = u"file";

constexpr Column Columns[] = {
    {Msg::ColumnName, 20},
    {Msg::ColumnType, 20},
    {Msg::ColumnSize, 20},
    {Msg::ColumnModificationDate, 20},
};

/// Prints a row for each folder and file that it is given, and passes over other items. The table
/// begins with the first row, so an empty folder prints nothing.
class FileContentPrinter {
public:
  FileContentPrinter(ViewFactory& views, bool utc) : Views(views), Utc(utc) {}

  /// Always false.
  bool Consume(const Item& item) {
    const std::string& type = item.ID.GetItemType();
    const bool isFolder = type == DMS::DirItemType;
    if (!isFolder && type != DMS::FileItemType)
      return false;
    if (!Table)
      Table = OpenTable(Views, u"file", Columns);
    FillRow(ArchiveManagement::SliceEntryRowView(item.Attributes.get()), isFolder);
    Table->AddRow(Row);
    return false;
  }

private:
  /// A size or a time that the item lacks leaves its cell empty. The cells keep their room from one
  /// row to the next.
  void FillRow(const ArchiveManagement::SliceEntryRowView& entry, bool isFolder) {
    Row.resize(std::size(Columns));
    for (std::u16string& cell : Row)
      cell.clear();
    // Appended to the cleared cells, which keeps their room without the checks of a replacement.
    Row[0].append(entry.RestorePath().value_or(u""));
    Row[1].append(isFolder ? std::u16string_view(u"folder") : std::u16string_view(u"file"));
    if (const auto size = entry.Size())
      Utils::AppendSizeText(Row[2], *size, Utils::SizeMeasureUnit::Bytes, 0);
    if (const auto time = entry.Time())
      Utils::AppendDateTime(Row[3], *time, Utc ? Common::TimeKind::Utc : Common::TimeKind::Local);
  }

  ViewFactory& Views;
  const bool Utc;
  std::unique_ptr<TablePrinter> Table;
  std::vector<std::u16string> Row;
};

class FileContentPrinterImpl final : public ContentPrinter {
public:
  FileContentPrinterImpl(ItemProvider& items, Por::SharedUnit context, ViewFactory& views, bool utc)
    : Items(items), Context(std::move(context)), Printer(views, utc) {}

  void Print(const std::u16string& sliceUri, const std::u16string& contentPath) override {
    try {
      Items
          .ReadChildren(DMS::MakeSliceFileItemKey(sliceUri, contentPath), Context,
                        [this](const Item& item) { return Printer.Consume(item); })
          .ThrowIfFailed();
    } catch (const Error& failure) {
      throw Error(Code::CannotViewBackupFiles, Msg::CannotViewBackupFiles).SetNested(failure);
    }
  }

private:
  ItemProvider& Items;
  const Por::SharedUnit Context;
  FileContentPrinter Printer;
};

class FileContentViewStrategy final : public ContentViewStrategyBase {
public:
  FileContentViewStrategy(ViewFactory& views, bool utc) : Views(views), Utc(utc) {}

private:
  /// A disk backup shows its files only when asked.
  bool Accepts(ArchiveType kind, const ArchiveInformation::TextMap&,
               std::u16string_view contentType) const override {
    if (kind == ArchiveType::File)
      return contentType.empty() || contentType == Files;
    return kind == ArchiveType::Disk && contentType == Files;
  }

  std::unique_ptr<ContentPrinter> GetSpecificContentPrinter(
      ItemProvider& items, std::u16string_view, const Por::SharedUnit& context) const override {
    return std::make_unique<FileContentPrinterImpl>(items, context, Views, Utc);
  }

  ViewFactory& Views;
  const bool Utc;
};

class ListContentFileAddon final : public ListContentAddonBase {
public:
  ListContentFileAddon() : ListContentAddonBase(ListContentFileAddonName) {}

  std::unique_ptr<ContentViewStrategy> GetContentViewStrategy(OptionSource& options,
                                                              ViewFactory& views) const override {
    FlagOption utc{"utc"};
    Consume(options, utc);
    return std::make_unique<FileContentViewStrategy>(views, utc.IsEnabled());
  }
};

}  // namespace

std::unique_ptr<Core::Addon> CreateListContentFileAddon() {
  return std::make_unique<ListContentFileAddon>();
}

}  // namespace CommandLine
