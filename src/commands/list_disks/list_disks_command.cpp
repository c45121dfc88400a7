#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "command_shared/listing/disk_printer.h"
#include "commands/list_disks/executors.h"
#include "domains/catalog/machine_items.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/item_provider.h"
#include "framework/options/bool_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/size.h"
#include "framework/utils/string_utils.h"
#include "machine_lookups/disk_print_settings.h"
#include "messages/columns.h"
#include "messages/disk_listing.h"
#include "migration/vm_lookup.h"

namespace CommandLine {
namespace {

using Common::Error;
using Gtob::Gxt::Item;
using Gtob::Gxt::ItemKey;

constexpr std::string_view DisksProjection = "gct::disks_and_vm";

struct KnownColumn {
  std::string_view Key;
  Common::MessageId Header;
  std::uint32_t Width;
};

constexpr KnownColumn Columns[] = {
    {"number", Msg::ColumnNumber, 20}, {"partition", Msg::ColumnPartition, 20},
    {"flags", Msg::ColumnFlags, 20},   {"start", Msg::ColumnStart, 20},
    {"size", Msg::ColumnSize, 20},     {"type", Msg::ColumnType, 20},
    {"guid", Msg::ColumnGuid, 36},     {"interface", Msg::ColumnInterface, 20},
    {"letter", Msg::ColumnLetter, 10}, {"linux_device", Msg::ColumnDevice, 20},
};

struct ListDisksOptions {
  explicit ListDisksOptions(OptionSource& source) {
    Consume(source, VmId, VmName, VmConfig, SizeUnit, StartUnit, OssNumbers, FullVolumes, Keys);
    // Read once every option has been taken, so that a unit that is not known is the error
    // itself rather than the cause of a parameter's.
    if (SizeUnit.IsGiven())
      Settings.SizeUnit = Utils::StringToSizeMeasureUnit(SizeUnit.Value().Typed());
    if (StartUnit.IsGiven())
      Settings.StartUnit = Utils::StringToSizeMeasureUnit(StartUnit.Value().Typed());
    Settings.OssNumbers = OssNumbers.IsEnabled();
    Settings.FullVolumes = FullVolumes.IsEnabled();
    if (Keys.IsGiven() && !Keys.Value().empty()) {
      Settings.Columns.clear();
      for (const Common::TypedText& key : Keys.Value())
        Settings.Columns.push_back(Common::Utf16ToUtf8(key.Typed()));
    }
  }

  /// The machine, by those of vmid, vmname and vmconfig that are given and not empty.
  VmNaming GetVirtualMachine() const {
    const auto given = [](const TextOption& option) -> std::optional<std::u16string> {
      if (option.ValueOr({}).empty())
        return std::nullopt;
      return option.Value().Typed();
    };
    std::vector<std::u16string> shown;
    for (const TextOption* option : {&VmId, &VmName, &VmConfig}) {
      if (given(*option))
        shown.push_back(option->Shown().GetText());
    }
    return {.Id = given(VmId),
            .Name = given(VmName),
            .Config = given(VmConfig),
            .Shown = Utils::Join(shown)};
  }

  TextOption VmId{"vmid"};
  TextOption VmName{"vmname"};
  TextOption VmConfig{"vmconfig"};
  TextOption SizeUnit{"size_measure"};
  TextOption StartUnit{"start_measure"};
  OssNumbersOption OssNumbers;
  BoolOption FullVolumes{"full_volumes"};
  TextListOption Keys{"columns", IfEmpty::Keep};
  DiskPrintSettings Settings;
};

/// Keeps the key of the first item that it is given, and stops the query there.
struct RootContainer {
  bool Found = false;
  ItemKey RootKey;

  bool Consume(const Item& item) {
    if (!std::exchange(Found, true))
      RootKey = item.ID;
    return true;
  }
};

class ListDisksCommand final : public CommandWith<ListDisksOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    ItemProvider& items = target.GetItemProvider();
    RootContainer root;
    if (const VmNaming machine = Options.GetVirtualMachine(); !machine.Text().empty())
      FindVirtualMachine(target, machine, root);
    else
      FindLocalDisks(items, root);

    TableLayout layout{.Caption = {}, .RowName = u"disk", .Columns = {}};
    for (const std::string& key : Options.Settings.Columns) {
      for (const KnownColumn& column : Columns) {
        if (key == column.Key)
          layout.Columns.push_back({Messages::GetText(column.Header), column.Width});
      }
    }
    const auto table = GetViewFactory().CreateTablePrinter(std::move(layout));
    const auto output = GetViewFactory().CreateTextView();

    const ItemKey disks = Gtob::Gxt::WithProjectionTag(root.RootKey, DisksProjection);
    DiskConsumer printer(items, *table, *output, Options.Settings);
    const auto query = Por::Share(Por::Unit(Por::Composite{{"StopOnError", false}}));
    Error browsed;
    try {
      browsed = items.BrowseChildren(disks, query, printer.AsConsumer());
    } catch (...) {
      // What came before the failure is shown, as it would have been row by row.
      printer.Print();
      throw;
    }
    printer.Print();
    browsed.ThrowIfFailed();
    printer.GetFailure().ThrowIfFailed();
  }

private:
  /// The one virtual machine that answers to the texts.
  static void FindVirtualMachine(RemoteAccess& target, const VmNaming& machine,
                                 RootContainer& root) {
    const auto notFound = [&] {
      return Error(Code::VirtualMachineNotFound,
                   Format(Msg::VirtualMachineNotFound, machine.Shown));
    };
    // An id that is no GUID is refused as such, not as a machine that is not there.
    RequireGuidId(machine);
    std::vector<Item> found;
    try {
      found = FindVmItems(target, machine);
    } catch (const Error& thrown) {
      throw notFound().SetNested(thrown);
    }
    root.Consume(TheOneVm(std::move(found), machine, notFound()));
  }

  /// The machine's own disks, or else, where the service keeps no node of them, whatever the root
  /// of its tree holds. A failure to read that node, or an answer that contradicts itself, fails
  /// the listing with the service's error: the root would show what the machine's disks are not.
  static void FindLocalDisks(ItemProvider& items, RootContainer& root) {
    const auto keep = [&](const Item& item) { return root.Consume(item); };
    items.ResolveItem(GctCatalogItemProvider::LocalDisksKey(), nullptr, keep).ThrowIfFailed();
    if (root.Found)
      return;
    items.ResolveItem(Gtob::Gxt::VirtualRootKey(), nullptr, keep).ThrowIfFailed();
  }
};

}  // namespace

constexpr ExecutorEntry ListDisksExecutor = ExecutorOf<ListDisksCommand, [] {
  return ExecutorInfo{.Name = "ListDisksExecutor",
                      .Words = {"list", "disks"},
                      .Description = Msg::ListDisksDescription,
                      .Parameters = Msg::ListDisksParameters,
                      .Unlisted = "columns full_volumes",
                      .Further = "columns"};
}>();

}  // namespace CommandLine
