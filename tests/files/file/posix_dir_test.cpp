/*
 * Checks directory objects against a real folder: joining paths, listing and describing entries,
 * creating and removing them, and turning native names into UTF-16 and back. Failures are mostly
 * not thrown; the object holds them, and a test either takes the error, which clears it, or lets
 * the next operation replace it. Results are compared with lstat and with the folder's content, so
 * that a change that went to the wrong entry shows.
 */
#include <map>

#include <sys/sysmacros.h>

#include "files/file/io_request.h"
#include "files/file/whole_file.h"
#include "tests/files/file/dir_fixture.h"
#include "tests/support/scoped_variable.h"

using namespace FileSystem;
using namespace std::string_view_literals;

namespace {

using PosixDir = DirFixture;

TEST(PosixDirPaths, JoinsAndComparesLexically) {
  const auto dir = OpenDirectory(u"/x");
  const struct {
    std::u16string Name, Path;
    dir_relation Relation;
  } cases[] = {{u"a/../b", u"/x/b/", dir_relation::OtherInside},
               {u".//", u"/x/", dir_relation::Same},
               {u"../..", u"/", dir_relation::Unrelated},
               {u"/xy", u"/xy/", dir_relation::Unrelated}};
  for (const auto& row : cases) {
    // The names are resolved as text, without looking at the disk: "a/../b" gives "/x/b/" though
    // no "a" need exist, and "../.." stops at the root.
    const auto other = dir->OpenDir(row.Name);
    EXPECT_EQ(other->GetDirectoryPath(), row.Path);
    // "/xy" begins with the same letters as "/x" but isn't inside it; the comparison has to go by
    // whole elements.
    EXPECT_EQ(dir->CompareTo(*other), row.Relation);
  }
  EXPECT_EQ(OpenDirectory(u"/")->CompareTo(*dir), dir_relation::OtherInside);

  std::u16string_view path = u"a/b/*.pem";
  // The path is passed by reference and cut down to its last element. With no folder left in it,
  // the second call gives the directory itself and leaves the path alone.
  EXPECT_EQ(dir->OpenParentDir(path)->GetDirectoryPath(), u"/x/a/b/");
  EXPECT_EQ(path, u"*.pem");
  EXPECT_EQ(dir->OpenParentDir(path)->GetDirectoryPath(), u"/x/");
  EXPECT_EQ(path, u"*.pem");
}

TEST_F(PosixDir, TheHomeDirectoryMustBeAbsolute) {
  const Testing::ScopedVariable home("HOME", "/home/ann/");
  EXPECT_EQ(Dir->OpenSpecialDir(special_dir::Home)->GetDirectoryPath(), u"/home/ann/");
  EXPECT_EQ(Dir->OpenSpecialDir(special_dir{1}), nullptr);
  EXPECT_EQ(Dir->TakeError().GetCode(), 0x4000Eu);

  const Testing::ScopedVariable relative("HOME", "ann");
  // A relative HOME is refused, not joined to this directory.
  EXPECT_EQ(Dir->OpenSpecialDir(special_dir::Home), nullptr);
  EXPECT_EQ(Dir->TakeError().GetCode(), 0x40007u);
}

TEST_F(PosixDir, ListsEachEntryWithItsOwnType) {
  Folder.Write(".hidden", "");
  Dir->CreateDir(u"sub");
  Dir->CreateSymLink(u"link", u"sub");
  Dir->CreateDeviceNode(u"fifo", entry_type::Fifo, 0600, 0, 0);

  std::map<std::u16string, entry_type> found;
  const auto entry = Dir->GetIterator();
  for (; !entry->Failed(); entry->Next()) {
    // GetName and GetType are asked of the entry itself, so the link to "sub" is listed as a link
    // and not as a directory. The map below also shows that "." and ".." are left out.
    found[entry->GetName()] = entry->GetType();
    EXPECT_EQ(entry->IsHidden(), entry->GetName() == u".hidden");
    // The identifier of an entry leads back to that entry without its name.
    EXPECT_EQ(Dir->GetIterator(*entry->GetIdentifier())->GetType(), entry->GetType());
  }
  EXPECT_EQ(found, (decltype(found){{u".hidden", entry_type::Regular},
                                    {u"sub", entry_type::Directory},
                                    {u"link", entry_type::SymbolicLink},
                                    {u"fifo", entry_type::Fifo}}));

  // The loop ends through Failed, and AtEnd tells the plain end from a real failure. Past the end
  // the iterator still answers, with a mode of all ones and one link, but a file can't be opened
  // through it.
  EXPECT_TRUE(entry->AtEnd());
  EXPECT_EQ(entry->GetUnixMode(), 0xFFFFFFFF);
  EXPECT_EQ(entry->GetLinkCount(), 1u);
  EXPECT_EQ(Dir->OpenFile(*entry, file_locking::Ranges), nullptr);
  EXPECT_EQ(Dir->GetError().GetCode(), 0x40007u);
  EXPECT_TRUE(Dir->OpenDir(u"sub")->GetIterator()->AtEnd());
}

TEST_F(PosixDir, DescribesOneEntry) {
  Folder.Write("f", "12345");
  Dir->CreateHardLink(u"hard", u"f");
  Dir->CreateSymLink(u"dangling", u"../nowhere");
  // Rights and times are set through "f" and read through "hard" below; both names share one
  // inode, so they must agree.
  Dir->SetAccessRights(u"f", {0640});
  SetEntryTimesRequest times;
  times.Name = u"f";
  times.Times = {.Modification = 1'234'567, .Access = 7'654'321};
  Dir->IOCTL(times);

  const auto entry = Dir->GetIterator(u"hard");
  EXPECT_EQ(entry->GetSize(), 5u);
  // The mode holds the type as well: 0100000 for a regular file plus the rights 0640.
  EXPECT_EQ(entry->GetUnixMode(), 0100640u);
  EXPECT_EQ(entry->GetLinkCount(), 2u);
  EXPECT_EQ(entry->GetFileIndex(), Stat("f").st_ino);
  EXPECT_EQ(entry->GetModificationTime(), 1'234'567u);
  EXPECT_EQ(entry->GetAccessTime(), 7'654'321u);
  EXPECT_EQ(entry->GetLinkTarget(), std::nullopt);
  // An iterator made for one name has no next entry to go to, and says so with an error rather
  // than by reaching the end.
  entry->Next();
  EXPECT_EQ(entry->GetError().GetCode(), 0x4000Eu);

  // The target is given back as it was written, relative and unresolved, though nothing is there.
  EXPECT_EQ(Dir->GetIterator(u"dangling")->GetLinkTarget(), u"../nowhere");
  EXPECT_EQ(OpenDirectory(u"/")->GetSelfIterator()->GetName(), u"/");
}

TEST_F(PosixDir, AMissingDirectoryFailsOnlyWhenUsed) {
  // Opening doesn't look at the disk, so it succeeds; the first use reports the failure.
  const auto missing = Dir->OpenDir(u"no/such");
  EXPECT_EQ(missing->GetIterator(), nullptr);
  EXPECT_EQ(missing->TakeError().GetCode(), 0x40011u);
  EXPECT_EQ(missing->GetSelfIterator(), nullptr);
  EXPECT_EQ(missing->TakeError().GetCode(), 0x40011u);
  EXPECT_EQ(missing->GetDriveSize().Total, 0u);
  EXPECT_EQ(missing->GetError().GetCode(), 0x40011u);

  GetDeviceRequest device;
  // The error of the call before is still held here, and this request replaces it by succeeding:
  // the device is found for a missing path too, and is that of the folder above it.
  missing->IOCTL(device);
  EXPECT_FALSE(missing->Failed());
  EXPECT_EQ(makedev(device.Major, device.Minor), Stat(".").st_dev);
}

TEST_F(PosixDir, EachChangeReplacesTheErrorState) {
  // Neither name exists. The error carries both full paths, so that a message can tell which two
  // were meant.
  Dir->Rename(u"a", u"b");
  EXPECT_EQ(Dir->GetError().GetNarrowProperty("path1"), Folder / "a");
  EXPECT_EQ(Dir->GetError().GetNarrowProperty("path2"), Folder / "b");
  Dir->CreateDir(u"a", access_rights{0700});
  // The error of the failed renaming was not taken; the success has cleared it.
  EXPECT_FALSE(Dir->Failed());
  EXPECT_EQ(Permissions("a"), 0700u);

  Dir->CreateDir(u"a");
  EXPECT_EQ(Dir->GetError().GetCode(), 0x40013u);
  // Remove doesn't take directories, not even empty ones; RemoveDir below does.
  Dir->Remove(u"a");
  EXPECT_EQ(Dir->GetError().GetCode(), 0x40008u);
  Dir->CreateDeviceNode(u"b", entry_type::SymbolicLink, 0600, 0, 0);
  EXPECT_EQ(Dir->GetError().GetCode(), 0x4000Au);
  Dir->RemoveDir(u"a");
  EXPECT_FALSE(Dir->Failed());
  EXPECT_TRUE(Dir->GetIterator()->AtEnd());
}

TEST_F(PosixDir, NeverChangesTheTargetOfALink) {
  Folder.Write("f", "");
  Dir->CreateSymLink(u"link", u"f");
  // The system's chmod would follow the link and open "f" to everyone, so the call has to fail
  // instead.
  Dir->SetUnixPermissions(u"link", 0777);
  EXPECT_EQ(Dir->TakeError().GetCode(), 0x4000Eu);
  SetEntryTimesRequest times;
  times.Name = u"link";
  Dir->IOCTL(times);
  EXPECT_EQ(Dir->TakeError().GetCode(), 0x4000Eu);
  EXPECT_EQ(Permissions("f"), 0644u);
  EXPECT_NE(Stat("f").st_mtime, 0);
}

TEST_F(PosixDir, CreatesANewFileOnlyWhereThereIsNothing) {
  Folder.Write("f", "kept");
  Dir->CreateSymLink(u"to-f", u"f");
  // A dangling link counts as something in the way. Following it would create "absent", which is
  // checked below.
  Dir->CreateSymLink(u"to-nothing", u"absent");
  for (const char16_t* name : {u"f", u"to-f", u"to-nothing"}) {
    EXPECT_EQ(Dir->CreateNew(name, file_locking::Ranges), nullptr);
    EXPECT_EQ(Dir->TakeError().GetCode(), Code::AlreadyExists);
  }
  EXPECT_EQ(Folder.Read("f"), "kept");
  EXPECT_FALSE(Exists("absent"));

  const auto file = Dir->CreateNew(u"new", file_locking::Ranges, access_rights{0600});
  ASSERT_NE(file, nullptr);
  file->WriteChecked("x");
  EXPECT_EQ(Permissions("new"), 0600u);
}

TEST_F(PosixDir, EveryNameOnTheDiskFindsItsWayBack) {
  // A byte that isn't part of valid UTF-8 becomes U+F800 plus its value, so FF gives U+F8FF and
  // the cut-off E2 82 gives U+F8E2 U+F882. A name that really holds U+F8FF would then read back as
  // the byte FF, so its three bytes EF A3 BF are mapped one by one instead.
  const std::pair<std::string, std::u16string> cases[] = {
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", u"caf\u00E9 \U0001F600"},
      {"\xC3\xA9\xFF.\xE2\x82", u"\u00E9\uF8FF.\uF8E2\uF882"},
      {"\xEF\xA3\xBF", u"\uF8EF\uF8A3\uF8BF"},  // U+F8FF itself
  };
  for (const auto& [native, name] : cases) {
    Folder.Write(native, "content");
    // Each round removes its file at the end, so the first entry found is the one just written.
    EXPECT_EQ(Dir->GetIterator()->GetName(), name);
    const auto file = Dir->OpenFile(name, file_locking::Ranges);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadToEnd(*file), "content");
    Dir->Remove(name);
    EXPECT_FALSE(Exists(native));
  }
}

TEST_F(PosixDir, ANameWithoutNativeFormTouchesNothing) {
  Folder.Write("f", "");
  // A C string ends at the null, so the first name would reach the system as "f" and remove the
  // wrong file. The second ends in half a surrogate pair, which has no UTF-8 form.
  for (const auto name : {u"f\0.tmp"sv, u"f\xD800"sv}) {
    Dir->Remove(name);
    EXPECT_EQ(Dir->GetError().GetCode(), 0x40008u);
    EXPECT_ERROR(0x40007, OpenDirectory(name));
  }
  EXPECT_TRUE(Exists("f"));
}

TEST(PosixDirFileSystem, AnUnknownTypeHasNoName) {
  GetFileSystemTypeRequest request;
  OpenDirectory(u"/proc")->IOCTL(request);
  EXPECT_EQ(request.Name, u"PROCFS");
  // The same request is used again, so an unknown type must also clear the name left by the first
  // call.
  OpenDirectory(u"/dev/pts")->IOCTL(request);
  EXPECT_EQ(request.Name, u"");
}

}  // namespace
