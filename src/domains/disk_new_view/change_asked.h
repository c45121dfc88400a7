#pragma once

#include <string>

#include "domains/disk_new_view/change_kinds.h"

// How a refusal of the disk manager's answer names the change that was asked, from the view sent.

namespace DiskManagement {

std::u16string ChangeAsked(const View* sent, const DiskCopy& change);
std::u16string ChangeAsked(const View* sent, const SpaceDeletion& change);
std::u16string ChangeAsked(const View* sent, const PartitionPlan& change);
std::u16string ChangeAsked(const View* sent, const DiskConversion& change);
std::u16string ChangeAsked(const View* sent, const SourceSetting& change);
std::u16string ChangeAsked(const View* sent, const RecoverySetting& change);
std::u16string ChangeAsked(const View* sent, Setting change);
std::u16string ChangeAsked(const View* sent, const DiskAutomapping& change);
std::u16string ChangeAsked(const View* sent, const VolumeAutomapping& change);

}  // namespace DiskManagement
