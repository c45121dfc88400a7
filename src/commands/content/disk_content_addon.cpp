// The add-on that shows a disk backup's disks, alone or with their volumes.

#include "commands/content/content_error_codes.h"
#include "commands/content/executors.h"
#include "commands/content/list_content_addon.h"
#include "commands/content/slice_disk_content_printer.h"
#include "domains/data_management/item_keys.h"
#include "framework/options/bool_options.h"
#include "messages/content_commands.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr std::string_view ListContentDiskAddonName = "List content disk add-on";
constexpr std::u16string_view DisksOnly = u"disk";
constexpr std::u16string_view DisksAndVolumes = u"volume";

/// Hands the backup's disks to a printer of the kind `Consumer`.
template <typename Consumer>
class DiskContentPrinterImpl final : public ContentPrinter {
public:
  template <typename... Arguments>
  DiskContentPrinterImpl(ItemProvider& items, Por::SharedUnit context, Arguments&&... arguments)
    : Items(items), Context(std::move(context)), Printer(std::forward<Arguments>(arguments)...) {}

  void Print(const std::u16string& sliceUri, const std::u16string&) override {
    try {
      Error browsed;
      try {
        browsed = Items.BrowseChildren(
            DMS::MakeDiskHostItemKey(sliceUri), Context,
            [this](const Gtob::Gxt::Item& item) { return Printer.Consume(item); });
      } catch (...) {
        // What came before the failure is shown, as it would have been row by row.
        Finish();
        throw;
      }
      Finish();
      browsed.ThrowIfFailed();
    } catch (const Error& failure) {
      throw Error(Code::CannotListBackupContents, Msg::CannotListBackupContents).SetNested(failure);
    }
  }

private:
  /// The names of a backup's spaces are known only once all of them have come.
  void Finish() {
    if constexpr (requires { Printer.Finish(); })
      Printer.Finish();
  }

  ItemProvider& Items;
  const Por::SharedUnit Context;
  Consumer Printer;
};

class DiskContentViewStrategy final : public ContentViewStrategyBase {
public:
  DiskContentViewStrategy(ViewFactory& views, std::unique_ptr<VolumeNumbering> numbering)
    : Views(views), Numbering(std::move(numbering)) {}

private:
  bool Accepts(ArchiveType kind, const ArchiveInformation::TextMap&,
               std::u16string_view contentType) const override {
    return kind == ArchiveType::Disk &&
           (contentType.empty() || contentType == DisksAndVolumes || contentType == DisksOnly);
  }

  std::unique_ptr<ContentPrinter> GetSpecificContentPrinter(
      ItemProvider& items, std::u16string_view contentType,
      const Por::SharedUnit& context) const override {
    if (contentType == DisksOnly)
      return std::make_unique<DiskContentPrinterImpl<DiskOnlyContentPrinter>>(items, context,
                                                                              Views);
    return std::make_unique<DiskContentPrinterImpl<DiskAndVolumeContentPrinter>>(
        items, context, items, context, *Numbering, Views);
  }

  ViewFactory& Views;
  /// Shared by the printers of the run, so that sequential numbers go on from one to the next.
  const std::unique_ptr<VolumeNumbering> Numbering;
};

class ListContentDiskAddon final : public ListContentAddonBase {
public:
  ListContentDiskAddon() : ListContentAddonBase(ListContentDiskAddonName) {}

  std::unique_ptr<ContentViewStrategy> GetContentViewStrategy(OptionSource& options,
                                                              ViewFactory& views) const override {
    return std::make_unique<DiskContentViewStrategy>(views, ConsumeOptions(options));
  }

private:
  static std::unique_ptr<VolumeNumbering> ConsumeOptions(OptionSource& options) {
    OssNumbersOption ossNumbers;
    Consume(options, ossNumbers);
    if (ossNumbers.IsEnabled())
      return std::make_unique<OssVolumeNumbering>();
    return std::make_unique<SequentialVolumeNumbering>();
  }
};

}  // namespace

std::unique_ptr<Core::Addon> CreateListContentDiskAddon() {
  return std::make_unique<ListContentDiskAddon>();
}

}  // namespace CommandLine
