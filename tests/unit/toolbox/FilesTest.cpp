/*
 * Checks the classic file calls on top of a real host folder: resolving colon paths to FSSpecs,
 * opening and moving within data and resource forks, and creating, finding and atomically
 * rewriting files and folders. A folder is known by a directory ID, an index into the volume's
 * directoryPaths; an FSSpec pairs that ID with a name, and opening one gives a reference number
 * for the later calls. Most failures come back as OSErr codes, but some misuse and corrupt data
 * throw, and the tests pin down which is which. The tests work inside the fixture's temporary
 * folder, whose directory ID is dirID.
 */
#include "FilesTestSupport.h"

#include "toolbox/BigEndianIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace fs = std::filesystem;
using namespace FilesTest;
using Mirel::Files::GetHostVolume;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// Builds an AppleDouble file with a single entry for the resource fork. Magic, version and filler
// take 24 bytes, the entry count 2 and the entry 12, so the fork starts at 38 = 0x26. The entry's
// length field stays zero even when fork has content. The explicit lengths are needed because the
// literals contain zero bytes, where a plain conversion to std::string would stop.
std::string AppleDoubleWithFork(const std::string& fork)
{
    std::string header = std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8) + std::string(16, '\0');
    header += std::string("\x00\x01", 2);                                    // one entry
    header += std::string("\x00\x00\x00\x02\x00\x00\x00\x26\x00\x00\x00\x00", 12);  // ID 2 at 38
    return header + fork;
}

class FilesPaths : public FilesFixture {};
class FilesForks : public FilesFixture {};
class FilesFolders : public FilesFixture {};

}  // namespace

// ---- colon paths -------------------------------------------------------------------

TEST_F(FilesPaths, ResolvesCaseInsensitivelyOnACaseSensitiveDisk)
{
    WriteFile(Host("Data/audio/soundbank/JUMP.AIFF"), "jump");
    WriteFile(Host("Data/Foo/Bar"), "bar");
    WriteFile(Host("Data/Up"), "up");
    WriteFile(Host("Data/Sub/x"), "");
    WriteFile(Host("Data/Skel.rsrc"), "");
    // This pair and the thing/THING pair below differ only by case, so the test needs a
    // case-sensitive disk. On another disk each pair would collide.
    WriteFile(Host("Data/readme"), "lower");
    WriteFile(Host("Data/README"), "upper");
    WriteFile(Host("Data/thing"), "a file that shadows the folder below");
    WriteFile(Host("Data/THING/inside"), "");
    WriteFile(Host("Data/Sounds"), "a file, not a folder");
    fs::create_directories(Host("Data/Dir.rsrc"));

    auto& volume = GetHostVolume();
    // Paths in the table start from one of these two folders. From Sub, "::Up" first steps up to
    // Data and then finds Up there.
    const int32_t data = volume.GetDirectoryID(Host("Data"));
    const int32_t sub = volume.GetDirectoryID(Host("Data/Sub"));

    // A leading colon makes no difference for a path with several parts. A trailing colon names
    // the folder itself, so ":Audio:" gives Data as parent and "audio" as name. Parts that exist
    // take the spelling on disk; missing ones keep the caller's, even when whole folders are
    // absent, as in ":Nowhere:Deeper:File".
    struct Case {
        int32_t dir;
        const char* path;
        OSErr result;
        const char* hostParent;  // relative to the test folder
        const char* name;
    } cases[] = {
        {data, ":Audio:SoundBank:Jump.aiff", noErr, "Data/audio/soundbank", "JUMP.AIFF"},
        {data, "Audio:SoundBank:Jump.aiff", noErr, "Data/audio/soundbank", "JUMP.AIFF"},
        {data, ":Foo:Bar", noErr, "Data/Foo", "Bar"},
        {data, "Foo:Bar", noErr, "Data/Foo", "Bar"},
        {sub, "::Up", noErr, "Data", "Up"},
        {sub, "::Foo:Bar", noErr, "Data/Foo", "Bar"},
        {data, ":Audio:", noErr, "Data", "audio"},
        {data, ":Audio:Missing.aiff", fnfErr, "Data/audio", "Missing.aiff"},
        {data, ":Nowhere:Deeper:File", fnfErr, "Data/Nowhere/Deeper", "File"},
        {data, "skel", noErr, "Data", "Skel"},
        {data, ":README", noErr, "Data", "README"},  // an exact match wins over the scan
        {data, ":Thing:Inside", noErr, "Data/THING", "inside"},  // a colon follows: folders only
        {data, ":sounds:x", fnfErr, "Data/sounds", "x"},  // a file cannot stand for a folder
        {data, ":Dir", fnfErr, "Data", "Dir"},  // ".rsrc" is dropped from files only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FSSpec spec{};
        // The FSSpec is filled in for fnfErr as well as noErr, so the checks below apply to both.
        // Callers rely on this to create a file that does not exist yet.
        EXPECT_EQ(FSMakeFSSpec(0, c.dir, c.path, &spec), c.result);
        EXPECT_EQ(spec.vRefNum, 0);
        EXPECT_STREQ(spec.name, c.name);
        EXPECT_EQ(volume.directoryPaths.at(size_t(spec.parID)), Host(c.hostParent));
    }
}

TEST_F(FilesPaths, FindsTheItemThatTheHostLookupNames)
{
    WriteFile(Host("Data/audio/soundbank/JUMP.AIFF"), "jump!");
    int32_t data = GetHostVolume().GetDirectoryID(Host("Data"));
    FSSpec spec{};
    ASSERT_EQ(FSMakeFSSpec(0, data, ":Audio:SoundBank:Jump.aiff", &spec), noErr);
    EXPECT_EQ(ReadFile(Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name)), "jump!");

    int16_t ref = -1;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
    // Asking for 16 bytes of a 5-byte file gives eofErr, yet the 5 bytes are delivered and count
    // is lowered to 5. The buffer gets no terminator, so the string has to be built from count.
    char buffer[16];
    int32_t count = sizeof buffer;
    EXPECT_EQ(FSRead(ref, &count, buffer), eofErr);
    EXPECT_EQ(std::string(buffer, size_t(count)), "jump!");
    EXPECT_EQ(FSClose(ref), noErr);
}

TEST_F(FilesPaths, RejectsBadVolumesDirectoriesAndNames)
{
    FSSpec spec{};
    // Volume 0 is the one that works; a wrong volume is reported as a code. An unregistered
    // directory ID or an empty path throws instead.
    EXPECT_EQ(FSMakeFSSpec(-1, dirID, "x", &spec), nsvErr);
    EXPECT_EQ(FSMakeFSSpec(1, dirID, "x", &spec), nsvErr);
    ExpectThrowText([&] { FSMakeFSSpec(0, -1, "x", &spec); }, "HostVolume::FSMakeFSSpec: directory ID not registered.");
    ExpectThrowText([&] { FSMakeFSSpec(0, 1 << 30, "x", &spec); },
                    "HostVolume::FSMakeFSSpec: directory ID not registered.");
    EXPECT_THROW(FSMakeFSSpec(0, dirID, "", &spec), std::out_of_range);
    EXPECT_THROW(GetHostVolume().GetHostPath(1 << 30, "x"), std::out_of_range);
}

// A component holding host path syntax would resolve outside the folder (the secret
// sits next to it); it is refused and the resulting FSSpec has an empty name.
TEST_F(FilesPaths, RefusesComponentsWithHostPathSyntax)
{
    WriteFile(Host("secret"), "secret");
    WriteFile(Host("Data/Inner/File"), "inner");
    const int32_t data = GetHostVolume().GetDirectoryID(Host("Data"));
    // Refusal does not depend on where the path would end up: ":Inner:./File" names a file inside
    // the folder and is still a bad name. "/etc" matters because appending an absolute path to a
    // std::filesystem path replaces what came before.
    for (const char* path : {":../secret", "..:secret", ":..", "..", ":Inner:..:..:secret", "Inner/../../secret",
                             ":/etc:passwd", ":.:Inner:File", "Inner:..", ":Inner:./File"}) {
        FSSpec spec{};
        // A value that is no valid ID, so the check below proves the call wrote parID. It must be
        // the starting folder even when the bad part comes after a good one, as in "Inner:..".
        spec.parID = -1;
        EXPECT_EQ(FSMakeFSSpec(0, data, path, &spec), bdNamErr) << path;
        EXPECT_EQ(spec.vRefNum, 0) << path;
        EXPECT_EQ(spec.parID, data) << path;
        EXPECT_STREQ(spec.name, "") << path;
    }

    // Names that merely contain dots still resolve, and so does the classic step up.
    WriteFile(Host("Data/Inner/a..b"), "dots");
    FSSpec spec{};
    ASSERT_EQ(FSMakeFSSpec(0, data, ":Inner:a..b", &spec), noErr);
    EXPECT_EQ(ReadFile(Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name)), "dots");
    // Each colon beyond the first steps up one folder: from Inner to Data, then to the test
    // folder, where secret lies.
    ASSERT_EQ(FSMakeFSSpec(0, data, ":Inner:::secret", &spec), noErr);
    EXPECT_EQ(ReadFile(Mirel::Files::GetHostPath(spec.vRefNum, spec.parID, spec.name)), "secret");
}

TEST_F(FilesPaths, DirectoryIdsAreStablePerFolder)
{
    auto& volume = GetHostVolume();
    fs::create_directories(Host("a/b"));
    int32_t id = volume.GetDirectoryID(Host("a/b"));
    EXPECT_EQ(volume.GetDirectoryID(Host("a/b")), id);
    EXPECT_EQ(volume.GetDirectoryID(Host("a/b/")), id);
    // a/c was never created, so the ".." has to cancel it without c being on disk.
    EXPECT_EQ(volume.GetDirectoryID(Host("a/./c/../b")), id);
    EXPECT_NE(volume.GetDirectoryID(Host("a")), id);
    EXPECT_EQ(volume.GetDirectoryID(temp.Path()), dirID);

    // A folder is described like a file, by its parent's ID and its own name, not by its own ID.
    FSSpec spec = volume.ToFSSpec(Host("a/b"));
    EXPECT_STREQ(spec.name, "b");
    EXPECT_EQ(spec.parID, volume.GetDirectoryID(Host("a")));
}

// ---- forks -------------------------------------------------------------------------

TEST_F(FilesForks, PermissionsGateReadingAndWriting)
{
    WriteFile(Host("f"), "0123456789");
    WriteFile(Host("f.rsrc"), AppleDoubleWithFork("fork"));
    FSSpec spec = Spec(":f");

    struct Case {
        bool resourceFork;
        // Resource forks can only be opened for reading, and fsCurPerm is refused for both kinds.
        // The reference number is set to -1 on failure, which the starting value of 99 makes
        // visible.
        int8_t permission;
    } unsupported[] = {{false, fsCurPerm}, {true, fsCurPerm}, {true, fsWrPerm}, {true, fsRdWrPerm}};
    for (const Case& c : unsupported) {
        int16_t ref = 99;
        EXPECT_EQ(c.resourceFork ? FSpOpenRF(&spec, c.permission, &ref) : FSpOpenDF(&spec, c.permission, &ref),
                  unimpErr);
        EXPECT_EQ(ref, -1);
    }

    char buffer[4];
    int32_t count = 4;
    int16_t ref = -1;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
    EXPECT_EQ(FSWrite(ref, &count, "abcd"), wrPermErr);
    EXPECT_EQ(FSClose(ref), noErr);
    // The refused write must leave the file untouched, also after closing.
    EXPECT_EQ(ReadFile(Host("f")), "0123456789");

    // Read-write keeps the content and writes over it at the current position.
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
    // Reading and writing share one position. The read moves it to 4, so the write replaces bytes
    // 4 to 7 and "89" survives.
    EXPECT_EQ(FSRead(ref, &count, buffer), noErr);
    EXPECT_EQ(FSWrite(ref, &count, "abcd"), noErr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(ReadFile(Host("f")), "0123abcd89");

    // Write-only truncates on opening and cannot read.
    ASSERT_EQ(FSpOpenDF(&spec, fsWrPerm, &ref), noErr);
    // The failed read must leave count at 4, since the write below uses it again to put out all of
    // "wxyz".
    EXPECT_EQ(FSRead(ref, &count, buffer), ioErr);
    EXPECT_EQ(FSWrite(ref, &count, "wxyz"), noErr);
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(ReadFile(Host("f")), "wxyz");
}

TEST_F(FilesForks, ResourceOnlyFileHasNoDataFork)
{
    WriteFile(Host("Skel.rsrc"), AppleDoubleWithFork("RSRC"));
    fs::create_directories(Host("Folder"));
    // The name is found although only Skel.rsrc exists, and comes back without the suffix. Opening
    // the data fork then fails because there is no plain Skel file.
    FSSpec spec = Spec("skel");
    EXPECT_STREQ(spec.name, "Skel");

    int16_t ref = 99;
    EXPECT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), fnfErr);
    EXPECT_EQ(ref, -1);
    FSSpec folder = Spec(":Folder");
    // A folder has neither fork, and both calls report that as a missing file.
    EXPECT_EQ(FSpOpenDF(&folder, fsRdPerm, &ref), fnfErr);
    EXPECT_EQ(FSpOpenRF(&folder, fsRdPerm, &ref), fnfErr);

    // The resource fork's stream starts at the AppleDouble entry's data.
    ASSERT_EQ(FSpOpenRF(&spec, fsRdPerm, &ref), noErr);
    EXPECT_EQ(Mirel::Files::GetForkSpec(ref).parID, dirID);
    EXPECT_STREQ(Mirel::Files::GetForkSpec(ref).name, "Skel");
    // Reading the four letters first proves that the stream was already moved past the 38 header
    // bytes.
    Mirel::BigEndianReader reader(Mirel::Files::GetForkStream(ref));
    EXPECT_EQ(reader.Read<uint32_t>(), FOUR_CC("RSRC"));
    EXPECT_EQ(FSClose(ref), noErr);

    FSSpec elsewhere = spec;
    elsewhere.vRefNum = 3;
    EXPECT_EQ(FSpOpenRF(&elsewhere, fsRdPerm, &ref), nsvErr);
}

TEST_F(FilesForks, CorruptAppleDoubleHeadersThrowAndGiveTheRefNumBack)
{
    std::string good = AppleDoubleWithFork("fork");
    std::string noMagic = good;
    // Offsets follow the layout in AppleDoubleWithFork: byte 1 belongs to the magic, byte 5 to the
    // version, and byte 29 is the low byte of the entry ID. A wrong version is reported with the
    // same text as a wrong magic.
    noMagic[1] = 0x06;
    std::string noEntry2 = good;
    noEntry2[29] = 0x09;  // the only entry becomes Finder info
    std::string wrongVersion = good;
    wrongVersion[5] = 0x01;

    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {noMagic, "No ADF magic"},
        {wrongVersion, "No ADF magic"},
        {noEntry2, "Didn't find entry ID=2 in ADF"},
        {good.substr(0, 6), "Read past end of stream!"},
        {good.substr(0, 30), "Read past end of stream!"},  // entry count promises more than there is
        {"", "Read past end of stream!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WriteFile(Host("bad.rsrc"), c.bytes);
        FSSpec spec = Spec(":bad");
        int16_t ref = 99;
        ExpectThrowText([&] { FSpOpenRF(&spec, fsRdPerm, &ref); }, c.message);
        // A number is taken for the fork being opened, and the throw must release it. Otherwise
        // each corrupt file would use one up for good.
        EXPECT_EQ(Mirel::Files::GetOpenForks().Count(), openAtStart);
    }
}

TEST_F(FilesForks, ReferenceNumbersAreReusedAndCheckedInOrder)
{
    WriteFile(Host("f"), "data");
    FSSpec spec = Spec(":f");
    int16_t refs[3];
    for (int16_t& r : refs)
        ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &r), noErr);
    // Frees the middle number while its neighbours stay open. The next open must fill that gap, so
    // a stale number may later refer to another file.
    EXPECT_EQ(FSClose(refs[1]), noErr);
    EXPECT_EQ(FSClose(refs[1]), rfNumErr);  // closing twice

    int16_t again = -1;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &again), noErr);
    EXPECT_EQ(again, refs[1]);

    // refNum 0 is taken by the system file and never has a fork.
    int32_t count = 1, position = 0;
    char byte;
    EXPECT_EQ(FSRead(0, &count, &byte), fnOpnErr);
    EXPECT_EQ(FSWrite(0, &count, &byte), fnOpnErr);
    EXPECT_EQ(GetFPos(0, &position), fnOpnErr);
    EXPECT_EQ(FSClose(0), fnOpnErr);
    EXPECT_TRUE(Mirel::Files::GetOpenForks().IsAllocated(0));
    // Numbers outside the table give rfNumErr, unlike 0, which is allocated but has no fork and
    // gives fnOpnErr.
    for (int16_t bad : {int16_t(-1), int16_t(-32768), int16_t(32000)}) {
        EXPECT_EQ(FSRead(bad, &count, &byte), rfNumErr);
        EXPECT_EQ(GetEOF(bad, &position), rfNumErr);
        EXPECT_EQ(SetFPos(bad, fsFromStart, 0), rfNumErr);
        EXPECT_EQ(FSClose(bad), rfNumErr);
    }
    count = -1;  // the count is checked before the refNum
    EXPECT_EQ(FSRead(-1, &count, &byte), paramErr);
    EXPECT_EQ(FSWrite(-1, &count, &byte), paramErr);

    // The reused number appears once, as again; closing refs[1] as well would be a second close of
    // the same fork.
    for (int16_t r : {refs[0], again, refs[2]})
        EXPECT_EQ(FSClose(r), noErr);
}

TEST_F(FilesForks, ReadsStopAtTheEndAndPositionsFollowTheMode)
{
    WriteFile(Host("f"), std::string(200, 'x') + "0123456789");
    FSSpec spec = Spec(":f");
    int16_t ref = -1;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);

    int32_t eof = 0, position = -1;
    // The file has 200 + 10 = 210 bytes, so ten back from the end is 200, where the digits begin.
    ASSERT_EQ(SetFPos(ref, fsFromLEOF, -10), noErr);
    ASSERT_EQ(GetEOF(ref, &eof), noErr);
    EXPECT_EQ(eof, 210);
    ASSERT_EQ(GetFPos(ref, &position), noErr);
    EXPECT_EQ(position, 200);  // GetEOF left the position alone

    std::vector<char> buffer(100, '?');
    int32_t count = 100;
    EXPECT_EQ(FSRead(ref, &count, buffer.data()), eofErr);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(std::string(buffer.data(), 10), "0123456789");
    // count is both input and output, so it must be set again before each read. With the position
    // already at the end, the read gives eofErr and 0 bytes.
    count = 100;
    EXPECT_EQ(FSRead(ref, &count, buffer.data()), eofErr);
    EXPECT_EQ(count, 0);

    // The stream stays usable after running into the end.
    EXPECT_EQ(SetFPos(ref, fsFromStart, 198), noErr);
    // Relative to the current position: 198 + 3 = 201, the digit '1'.
    EXPECT_EQ(SetFPos(ref, fsFromMark, 3), noErr);
    ASSERT_EQ(GetFPos(ref, &position), noErr);
    EXPECT_EQ(position, 201);
    count = 9;
    // Nine bytes from 201 end exactly at 210. Reaching the end is not an error; only asking for
    // more than is left gives eofErr.
    EXPECT_EQ(FSRead(ref, &count, buffer.data()), noErr);
    EXPECT_EQ(std::string(buffer.data(), 9), "123456789");

    for (int16_t mode : {int16_t(0), int16_t(4), int16_t(-1)}) {
        SCOPED_TRACE(mode);
        // An unknown mode throws instead of returning an OSErr, so callers cannot miss it by
        // ignoring the result.
        EXPECT_THROW(SetFPos(ref, mode, 0), std::invalid_argument);
        ExpectThrowText([&] { SetFPos(ref, mode, 0); }, "SetFPos: unsupported posMode");
    }
    EXPECT_EQ(FSClose(ref), noErr);
}

TEST_F(FilesForks, CreateAndDeleteFiles)
{
    FSSpec spec = Spec(":new", fnfErr);
    EXPECT_EQ(FSpCreate(&spec, FOUR_CC("Gorv"), FOUR_CC("pref"), 0), noErr);
    EXPECT_TRUE(fs::is_regular_file(Host("new")));
    WriteFile(Host("new"), "old content");
    EXPECT_EQ(FSpCreate(&spec, 0, 0, 0), noErr);  // truncates
    EXPECT_EQ(fs::file_size(Host("new")), 0u);

    EXPECT_EQ(FSpDelete(&spec), noErr);
    EXPECT_FALSE(fs::exists(Host("new")));
    EXPECT_EQ(FSpDelete(&spec), fnfErr);

    // A file whose folder is missing cannot be created; that must not read as success.
    FSSpec orphan = Spec(":NoFolder:file", fnfErr);
    EXPECT_EQ(FSpCreate(&orphan, 0, 0, 0), ioErr);

    fs::create_directories(Host("full/inside"));
    FSSpec full = Spec(":full");
    // Host errors other than a missing file pass through as exceptions, so callers of FSpDelete
    // cannot count on an OSErr alone.
    EXPECT_THROW(FSpDelete(&full), fs::filesystem_error);

    FSSpec elsewhere = spec;
    elsewhere.vRefNum = -2;
    EXPECT_EQ(FSpCreate(&elsewhere, 0, 0, 0), nsvErr);
    EXPECT_EQ(FSpDelete(&elsewhere), nsvErr);
}

// ---- folders -----------------------------------------------------------------------

TEST_F(FilesFolders, DirCreate)
{
    int32_t created = -7;
    EXPECT_EQ(DirCreate(0, dirID, "Gorvalix", &created), noErr);
    EXPECT_TRUE(fs::is_directory(Host("Gorvalix")));
    EXPECT_EQ(created, GetHostVolume().GetDirectoryID(Host("Gorvalix")));

    int32_t untouched = -7;
    // An existing folder counts as success, but the output ID is not written. A caller that needs
    // the ID in that case has to look it up itself; -7 is just a value that shows whether it was
    // touched.
    EXPECT_EQ(DirCreate(0, dirID, "Gorvalix", &untouched), noErr);
    EXPECT_EQ(untouched, -7);

    WriteFile(Host("plain"), "");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DirCreate(0, dirID, "plain", &untouched), bdNamErr);
    // The slash is passed on to the host here, so this asks for a folder inside one that does not
    // exist.
    EXPECT_EQ(DirCreate(0, dirID, "missing/child", &untouched), ioErr);  // parents are not made
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("DirCreate: a file with the same name already exists: "), std::string::npos) << log;
    EXPECT_NE(log.find("DirCreate threw "), std::string::npos) << log;
    EXPECT_EQ(untouched, -7);

    // The output pointer is optional.
    EXPECT_EQ(DirCreate(0, dirID, "NoOutput", nullptr), noErr);
    EXPECT_EQ(DirCreate(5, dirID, "x", &untouched), nsvErr);
}

TEST_F(FilesFolders, FindFolderUsesTheUserConfigurationFolder)
{
    // Points the preferences lookup into the test folder, two levels deep with neither existing,
    // so creation has to make the parents too.
    ScopedEnv xdg("XDG_CONFIG_HOME", (temp.Path() / "xdg" / "config").string());
    int16_t vRef = -1;
    int32_t found = -1;

    EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, false, &vRef, &found), noErr);
    EXPECT_FALSE(fs::exists(Host("xdg/config")));  // not created unless asked
    EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, true, &vRef, &found), noErr);
    EXPECT_TRUE(fs::is_directory(Host("xdg/config")));
    EXPECT_EQ(vRef, 0);
    EXPECT_EQ(GetHostVolume().directoryPaths.at(size_t(found)), Host("xdg/config"));

    // The preferences code then makes its own folder and addresses files in it.
    int32_t appDir = -1;
    ASSERT_EQ(DirCreate(vRef, found, "Gorvalix", &appDir), noErr);
    FSSpec prefs{};
    // The file is missing, but the FSSpec already holds the new folder's ID, which is all that
    // creating the file needs.
    EXPECT_EQ(FSMakeFSSpec(vRef, found, ":Gorvalix:Prefs", &prefs), fnfErr);
    EXPECT_EQ(prefs.parID, appDir);

    // An unknown folder type is an ordinary fnfErr, while a volume other than kOnSystemDisk
    // throws.
    EXPECT_EQ(FindFolder(kOnSystemDisk, FOUR_CC("desk"), true, &vRef, &found), fnfErr);
    ExpectThrowText([&] { FindFolder(0, kPreferencesFolderType, true, &vRef, &found); },
                    "FindFolder only supports kOnSystemDisk");
}

TEST_F(FilesFolders, FindFolderFallsBackToHomeConfig)
{
    // Redirects the fallback into the test folder, so that the real home folder is not touched.
    ScopedEnv home("HOME", temp.Path().string());
    int16_t vRef = -1;
    int32_t found = -1;
    // An empty or a relative value is ignored, and both lead to .config under HOME.
    for (const char* xdg : {"", "relative/config"}) {
        SCOPED_TRACE(xdg);
        ScopedEnv unusable("XDG_CONFIG_HOME", std::string(xdg));
        EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, true, &vRef, &found), noErr);
        EXPECT_EQ(GetHostVolume().directoryPaths.at(size_t(found)), Host(".config"));
    }

    ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
    // Removes a single empty folder, which works because FindFolder put nothing in it. The plain
    // file then blocks the path, and that is reported as dupFNErr.
    fs::remove(Host(".config"));
    WriteFile(Host(".config"), "a file where the folder should be");
    EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, true, &vRef, &found), dupFNErr);
}

TEST_F(FilesFolders, WriteFileAtomicallyReplacesTheWholeFile)
{
    FSSpec spec = Spec(":HighScores", fnfErr);
    EXPECT_EQ(FSpWriteFileAtomically(&spec, "first", 5), noErr);
    EXPECT_EQ(ReadFile(Host("HighScores")), "first");
    EXPECT_EQ(FSpWriteFileAtomically(&spec, "second!", 7), noErr);
    EXPECT_EQ(ReadFile(Host("HighScores")), "second!");
    // A null pointer is accepted only with a length of zero, and then leaves an empty file. With a
    // positive length it is a parameter error, as is a negative length with valid data.
    EXPECT_EQ(FSpWriteFileAtomically(&spec, nullptr, 0), noErr);
    EXPECT_EQ(ReadFile(Host("HighScores")), "");
    EXPECT_EQ(FSpWriteFileAtomically(&spec, nullptr, 3), paramErr);
    EXPECT_EQ(FSpWriteFileAtomically(&spec, "x", -1), paramErr);
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        EXPECT_EQ(entry.path().filename(), "HighScores");  // no temporary left behind
}

TEST_F(FilesFolders, FailedAtomicWriteKeepsTheOldFile)
{
    WriteFile(Host("Prefs"), "old prefs");
    FSSpec spec = Spec(":Prefs");

    // The temporary file cannot be created: a folder is in its place.
    fs::path tempPath = Mirel::Files::GetAtomicTempPath(Host("Prefs"));
    fs::create_directories(tempPath);
    EXPECT_EQ(FSpWriteFileAtomically(&spec, "new prefs", 9), ioErr);
    EXPECT_EQ(ReadFile(Host("Prefs")), "old prefs");
    EXPECT_TRUE(fs::is_directory(tempPath));  // not ours to remove
    fs::remove(tempPath);

    // The rename fails (the target is a non-empty folder): the written temporary goes.
    WriteFile(Host("Busy/inside"), "");
    FSSpec busy = Spec(":Busy");
    // Here the data is written first and only the final step fails, so the call has a file of its
    // own to clean up, unlike in the case above.
    EXPECT_EQ(FSpWriteFileAtomically(&busy, "data", 4), ioErr);
    EXPECT_FALSE(fs::exists(Mirel::Files::GetAtomicTempPath(Host("Busy"))));
    EXPECT_TRUE(fs::is_directory(Host("Busy")));
}
