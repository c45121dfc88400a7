/*
 * Turns a file system's magic number into a short name by a linear search of a fixed table. The
 * names are string literals, so the returned view stays valid for the whole run and nothing is
 * allocated.
 */
#include "base/common/file_system_name.h"

#include <algorithm>

namespace Common {
namespace {

struct FileSystem {
  std::uint32_t Magic;
  std::string_view Name;
};

// Several numbers may share a name, as 0xEF51 and 0xEF53 both give "ext2", but a number should
// stand here once: the search stops at the first match. It does not rely on the ascending order.
constexpr FileSystem FileSystems[] = {
    {0x2F, "qnx4fs"},          {0x1373, "devfs"},    {0x137D, "ext2"},     {0x137F, "minix"},
    {0x138F, "minix"},         {0x2468, "minix"},    {0x2478, "minix"},    {0x4244, "hfs"},
    {0x4D44, "vfat"},          {0x517B, "smbfs"},    {0x564C, "ncpfs"},    {0x6969, "nfs"},
    {0x7275, "romfs"},         {0x72B6, "jffs2"},    {0x9660, "isofs"},    {0x9FA0, "procfs"},
    {0x9FA1, "openprom"},      {0x9FA2, "usbfs"},    {0xADF5, "adfs"},     {0xADFF, "affs"},
    {0xEF51, "ext2"},          {0xEF53, "ext2"},     {0x11954, "ufs"},     {0x414A53, "efs"},
    {0x1021994, "tmpfs"},      {0x12FD16D, "xiafs"}, {0x12FF7B4, "xenix"}, {0x12FF7B5, "sysvfs"},
    {0x12FF7B6, "sysvfs"},     {0x12FF7B7, "coh"},   {0x15013346, "udf"},  {0x1BADFACE, "bfs"},
    {0x28CD3D45, "cramfs"},    {0x3153464A, "jfs"},  {0x42465331, "befs"}, {0x52654973, "reiserfs"},
    {0x5346544E, "ntfs"},      {0x58465342, "xfs"},  {0x73757245, "coda"}, {0x9123683E, "btrfs"},
    {0x958458F6, "hugetlbfs"}, {0xA501FCF5, "vxfs"}, {0xF995E849, "hpfs"}, {0xFF534D42, "cifs"},
};

}  // namespace

std::string_view GetFileSystemName(std::uint32_t magic) {
  const auto* known = std::ranges::find(FileSystems, magic, &FileSystem::Magic);
  return known != std::end(FileSystems) ? known->Name : "";
}

}  // namespace Common
