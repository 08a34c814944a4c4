/*
 * Builds resource forks in memory, saves them as AppleDouble files in the fixture's temporary
 * folder and reads them back through the Resource Manager calls. The list of open resource files,
 * the current file and the ResError code are shared state, so the order of opening, selecting and
 * closing matters, and ResError is read right after the call it belongs to. Later tests patch or
 * cut valid forks at computed offsets and expect an exception rather than a stray read.
 */
#include "FilesTestSupport.h"
#include "../../fuzz/Regressions.h"

#include "toolbox/Memory.h"
#include "toolbox/Resources.h"
#include "writers/ResourceForkWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace fs = std::filesystem;
using namespace FilesTest;
using Mirel::Resources::ResourceEntry;
using Writers::Bytes;
using Writers::ResourceForkWriter;

namespace {

constexpr ResType kTest = FOUR_CC("TEST");

// Copies the characters without a terminating zero, so the resource size equals the string length.
Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Takes the length from the handle because resource data has no terminator. The handle must not be
// null.
std::string HandleText(Handle h)
{
    return std::string(*h, size_t(GetHandleSize(h)));
}

// Resource forks are big-endian: bytes 00 00 01 00 read as 256. The caller must make sure that
// four bytes exist at the position.
uint32_t Get32(const Bytes& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Writes the highest byte first, with shifts of 24, 16, 8 and 0, so 512 becomes 00 00 02 00. It
// overwrites in place and never moves other fields.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

void Put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

// Positions inside a fork built by the writer.
struct ForkLayout {
    // The fork header holds the map's offset at byte 4; the other positions are computed from it.
    explicit ForkLayout(const Bytes& fork) : map(Get32(fork, 4)) {}
    // Type entries are 8 bytes each and start 30 bytes into the map, so entry 1 is at map + 38.
    // Within an entry the resource count is at +4 and the reference list offset at +6.
    size_t TypeEntry(int i) const { return map + 30 + 8 * size_t(i); }
    // The list offset counts from the type list at map + 28, not from the map itself. With an
    // offset of 18, reference 1 is at map + 28 + 18 + 12 = map + 58.
    size_t RefEntry(const Bytes& fork, int type, int i) const
    {
        size_t refListOffset = (size_t(fork[TypeEntry(type) + 6]) << 8) | fork[TypeEntry(type) + 7];
        return map + 28 + refListOffset + 12 * size_t(i);
    }
    size_t map;
};

class Resources : public FilesFixture {
protected:
    // The files must be closed before the base class compares the number of open forks, or one
    // failed test would also be reported as a leak. Closing the current file selects an earlier
    // one, so the loop ends at -1.
    void TearDown() override
    {
        // Files left open by a failing test or by a corrupt map that threw.
        while (CurResFile() != -1)
            CloseResFile(CurResFile());
        FilesFixture::TearDown();
    }

    // Only the ".rsrc" companion is written, without a data file beside it. Open takes the name
    // without that suffix: "Skel" is stored as Skel.rsrc and opened as ":Skel".
    void WriteFork(const std::string& name, const Bytes& fork)
    {
        Bytes file = Writers::WrapAppleDouble(fork);
        TestSupport::WriteFile(Host(name + ".rsrc"), std::string(file.begin(), file.end()));
    }

    // The leading colon makes the path relative to the fixture's folder. Spec records a test
    // failure if the name can't be resolved, so a missing file needs its own FSSpec with the
    // expected error.
    int16_t Open(const std::string& name, int8_t permission = fsRdPerm)
    {
        FSSpec spec = Spec((":" + name).c_str());
        return FSpOpenResFile(&spec, permission);
    }

    // For forks whose content is refused, which throw. A missing file or an unsupported permission
    // instead returns -1 and sets ResError.
    void ExpectOpenFails(const std::string& name, const std::string& message)
    {
        ExpectThrowText([&] { Open(name); }, message);
    }
};

}  // namespace

TEST_F(Resources, ReadsTheMapAndFetchesData)
{
    // Types and IDs are added out of order, 200 before -5 for instance, so that the ascending
    // order checked below can't come from the order of insertion.
    ResourceForkWriter w;
    w.Add(FOUR_CC("snd "), 200, Text("two hundred"), "Blaster");
    w.Add(FOUR_CC("PICT"), 128, Text("picture"), "Title", 0x20);
    w.Add(FOUR_CC("snd "), -5, Text("minus five"));
    w.Add(FOUR_CC("ALIS"), 1, {});
    WriteFork("Skel", w.BuildFork());

    // The file was written as "Skel"; opening it in lower case shows that names match without
    // regard to case.
    int16_t ref = Open("skel");
    ASSERT_GT(ref, 0);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(CurResFile(), ref);

    EXPECT_EQ(Count1Types(), 3);
    ResType type = 1;
    const ResType ascending[] = {FOUR_CC("ALIS"), FOUR_CC("PICT"), FOUR_CC("snd ")};
    for (int16_t i = 1; i <= 3; i++) {
        Get1IndType(&type, i);
        EXPECT_EQ(type, ascending[i - 1]);
    }
    for (int16_t outside : {int16_t(0), int16_t(4), int16_t(-1)}) {
        // Reset to a nonzero value each time, so that the 0 seen afterwards must have been written
        // by the call.
        type = 1;
        Get1IndType(&type, outside);
        EXPECT_EQ(type, 0u);
    }

    EXPECT_EQ(Count1Resources(FOUR_CC("snd ")), 2);
    // A failed fetch sets resNotFound, while counting an absent type is a valid question with the
    // answer 0 and sets noErr.
    EXPECT_EQ(GetResource(FOUR_CC("none"), 1), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(Count1Resources(FOUR_CC("none")), 0);
    EXPECT_EQ(ResError(), noErr);

    // Indexed access runs in ascending ID order.
    Handle first = Get1IndResource(FOUR_CC("snd "), 1);
    Handle second = Get1IndResource(FOUR_CC("snd "), 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(HandleText(first), "minus five");
    EXPECT_EQ(HandleText(second), "two hundred");
    for (int16_t outside : {int16_t(0), int16_t(3)}) {
        EXPECT_EQ(Get1IndResource(FOUR_CC("snd "), outside), nullptr);
        EXPECT_EQ(ResError(), resNotFound);
    }
    // An absent type throws here, unlike an index outside an existing type, which returns null
    // with resNotFound.
    EXPECT_THROW(Get1IndResource(FOUR_CC("none"), 1), std::out_of_range);

    // Handles link back to their entry.
    Handle pict = GetResource(FOUR_CC("PICT"), 128);
    ASSERT_NE(pict, nullptr);
    const ResourceEntry* entry = Mirel::Memory::GetHandleHeader(pict)->resourceLink;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->forkRefNum, ref);
    EXPECT_EQ(entry->type, FOUR_CC("PICT"));
    EXPECT_EQ(entry->id, 128);
    EXPECT_EQ(entry->attributes, 0x20);
    EXPECT_EQ(entry->size, 7u);
    EXPECT_EQ(entry->name, "Title");

    int16_t id = 0;
    char name[256];
    // The filler makes a missing terminator visible, since the comparison would run on into the Z
    // characters.
    std::memset(name, 'Z', sizeof name);
    GetResInfo(pict, &id, &type, name);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(id, 128);
    EXPECT_EQ(type, FOUR_CC("PICT"));
    EXPECT_STREQ(name, "Title");
    // Null outputs are skipped. The buffer still holds "Title", so an unnamed resource has to
    // overwrite it with an empty string.
    GetResInfo(first, nullptr, nullptr, name);
    EXPECT_STREQ(name, "");  // no name in the map

    Handle empty = GetResource(FOUR_CC("ALIS"), 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetHandleSize(empty), 0);

    // Each fetch is an independent copy.
    Handle again = GetResource(FOUR_CC("PICT"), 128);
    ASSERT_NE(again, pict);
    (*again)[0] = 'X';
    EXPECT_EQ(HandleText(pict), "picture");

    // Detached handles are ordinary handles.
    DetachResource(again);
    EXPECT_EQ(ResError(), noErr);
    GetResInfo(again, &id, nullptr, nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    // Detaching removed the link to the map entry, so from now on the handle counts as no
    // resource, just like null.
    DetachResource(again);
    EXPECT_EQ(ResError(), resNotFound);
    GetResInfo(nullptr, &id, nullptr, nullptr);
    EXPECT_EQ(ResError(), resNotFound);

    int blocks = Mirel::Memory::GetLiveBlockCount();
    // The detached handle is released the same way, so five handles give back exactly five blocks.
    for (Handle h : {first, second, pict, empty, again})
        ReleaseResource(h);
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocks - 5);
    CloseResFile(ref);
}

TEST_F(Resources, SearchesTheCurrentFileAndThoseOpenedBeforeIt)
{
    // ID 3 is in both files with different text, which reveals the file that answered; IDs 1 and 2
    // are in one file each.
    ResourceForkWriter a, b;
    a.Add(kTest, 1, Text("a1"));
    a.Add(kTest, 3, Text("a3"));
    b.Add(kTest, 2, Text("b2"));
    b.Add(kTest, 3, Text("b3"));
    WriteFork("A", a.BuildFork());
    WriteFork("B", b.BuildFork());
    int16_t refA = Open("A");
    int16_t refB = Open("B");
    ASSERT_TRUE(refA > 0 && refB > 0);

    // Releases the handle before returning, even a null one. The ResError checks after a failed
    // fetch rely on that release leaving resNotFound in place.
    auto fetch = [](int16_t id) {
        Handle h = GetResource(kTest, id);
        std::string text = h ? HandleText(h) : "<none>";
        ReleaseResource(h);
        return text;
    };
    EXPECT_EQ(fetch(1), "a1");  // found in the file opened earlier
    EXPECT_EQ(fetch(3), "b3");  // the current file comes first
    // Counts only the current file: B has two entries, although the two files hold four between
    // them.
    EXPECT_EQ(Count1Resources(kTest), 2);

    UseResFile(refA);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(CurResFile(), refA);
    EXPECT_EQ(fetch(2), "<none>");  // files opened later are not searched
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(fetch(3), "a3");

    CloseResFile(refB);  // closing a later file keeps the current one
    EXPECT_EQ(CurResFile(), refA);
    CloseResFile(refA);
    EXPECT_EQ(CurResFile(), -1);
    ResError();
    EXPECT_EQ(fetch(1), "<none>");
    EXPECT_EQ(ResError(), resNotFound);
    // Closing a resource file also closes the fork beneath it, so its reference number is no
    // longer open.
    EXPECT_FALSE(Mirel::Files::IsForkOpen(refA));
}

TEST_F(Resources, ClosingTheCurrentLastFileSelectsThePreviousOne)
{
    ResourceForkWriter w;
    w.Add(kTest, 1, Text("x"));
    WriteFork("A", w.BuildFork());
    WriteFork("B", w.BuildFork());
    int16_t refA = Open("A");
    int16_t refB = Open("B");
    // B is both current and the last one opened, so closing it falls back to A.
    CloseResFile(refB);
    EXPECT_EQ(CurResFile(), refA);
    refB = Open("B");
    UseResFile(refB);
    // Here the closed file is the earlier one and not current, so the selection must stay on B.
    CloseResFile(refA);
    EXPECT_EQ(CurResFile(), refB);
    CloseResFile(refB);
}

TEST_F(Resources, LaterDuplicateWins)
{
    ResourceForkWriter w;
    w.Add(kTest, 7, Text("first"), "One");
    w.Add(kTest, 7, Text("second"), "Two");
    WriteFork("Dup", w.BuildFork());
    int16_t ref = Open("Dup");
    // Both entries share type and ID, so they count as one resource, whose data and name both come
    // from the later entry.
    EXPECT_EQ(Count1Resources(kTest), 1);
    Handle h = GetResource(kTest, 7);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HandleText(h), "second");
    char name[256];
    GetResInfo(h, nullptr, nullptr, name);
    EXPECT_STREQ(name, "Two");
    ReleaseResource(h);
    CloseResFile(ref);
}

TEST_F(Resources, OpenFailuresAreReportedThroughResError)
{
    // FSMakeFSSpec reports fnfErr for a file that doesn't exist, but the spec it leaves can still
    // be passed on, and opening it gives the same error.
    FSSpec missing = Spec(":Missing", fnfErr);
    EXPECT_EQ(FSpOpenResFile(&missing, fsRdPerm), -1);
    EXPECT_EQ(ResError(), fnfErr);

    ResourceForkWriter w;
    w.Add(kTest, 1, Text("x"));
    WriteFork("Skel", w.BuildFork());
    EXPECT_EQ(Open("Skel", fsRdWrPerm), -1);
    EXPECT_EQ(ResError(), unimpErr);
    EXPECT_EQ(CurResFile(), -1);
}

TEST_F(Resources, OpenResFileNamesFilesFromDirectoryZero)
{
    // Reuses the temporary folder's name under the volume root, because OpenResFile resolves its
    // path from directory 0 and not from the fixture's folder.
    std::string folder = temp.Path().filename().string();
    ResourceForkWriter w;
    w.Add(kTest, 5, Text("from the root"));
    Bytes file = w.BuildAppleDouble();
    TestSupport::WriteFile(VolumeRoot() / folder / "Skel.rsrc", std::string(file.begin(), file.end()));

    int16_t ref = OpenResFile((":" + folder + ":SKEL").c_str());
    ASSERT_GT(ref, 0);
    Handle h = GetResource(kTest, 5);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HandleText(h), "from the root");
    ReleaseResource(h);
    CloseResFile(ref);
    // This folder was created under the volume root, so the test removes it itself.
    fs::remove_all(VolumeRoot() / folder);
}

TEST_F(Resources, UnsupportedForksAreRefused)
{
    ResourceForkWriter w;
    w.Add(kTest, 1, Text("plain"));
    // One compressed entry is enough to refuse the whole file, even though the other resource is
    // plain.
    w.Add(kTest, 2, Text("squeezed"), "", Mirel::Resources::kResAttrCompressed);
    WriteFork("Compressed", w.BuildFork());
    ExpectOpenFails("Compressed", "FSpOpenResFile: Compressed resources not supported yet");

    ResourceForkWriter plain;
    plain.Add(kTest, 1, Text("plain"));
    Bytes fork = plain.BuildFork();
    // The first field of the fork is the data offset. Changing it to 512 gets the file refused
    // although the data itself hasn't moved.
    Put32(fork, 0, 512);
    WriteFork("Offset512", fork);
    ExpectOpenFails("Offset512", "FSpOpenResFile: Unexpected data offset");
}

TEST_F(Resources, MisusedRefNumsAreErrors)
{
    const char* use = "UseResFile: ";
    const char* close = "CloseResFile: ";
    struct Case {
        int16_t refNum;
        std::string useMessage;
        std::string closeMessage;
    } cases[] = {
        {0, "Using the System file's resource fork is not implemented.",
         "Closing the System file's resource fork is not implemented."},
        {-1, "Illegal refNum", "Illegal refNum"},
        {-32768, "Illegal refNum", "Illegal refNum"},
        {3000, "Resource stream not open", "Resource stream not open"},
    };
    // No resource file is open yet, so 3000 is simply unknown, while 0 and the negative numbers
    // are rejected with messages of their own. UseResFile sets unimpErr as well as throwing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refNum);
        ExpectThrowText([&] { UseResFile(c.refNum); }, use + c.useMessage);
        EXPECT_EQ(ResError(), unimpErr);
        ExpectThrowText([&] { CloseResFile(c.refNum); }, close + c.closeMessage);
    }

    ResourceForkWriter w;
    w.Add(kTest, 1, Text("x"));
    WriteFork("Skel", w.BuildFork());
    int16_t resRef = Open("Skel");

    // A data fork has a valid reference number of the wrong kind. UseResFile then doesn't throw:
    // it sets rfNumErr and leaves the current file selected.
    TestSupport::WriteFile(Host("plain"), "data");
    FSSpec spec = Spec(":plain");
    int16_t dataRef = -1;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &dataRef), noErr);
    ::testing::internal::CaptureStderr();
    UseResFile(dataRef);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no RF open with refNum -51\n");
    EXPECT_EQ(ResError(), rfNumErr);
    EXPECT_EQ(CurResFile(), resRef);

    EXPECT_EQ(FSClose(dataRef), noErr);
    CloseResFile(resRef);
    // Once closed, the number is treated like one that was never opened.
    ExpectThrowText([&] { CloseResFile(resRef); }, "CloseResFile: Resource stream not open");
}

TEST_F(Resources, GetIndString)
{
    ResourceForkWriter w;
    w.Add(FOUR_CC("STR#"), 128, Writers::MakeStringList({"Jump", "", "Fly"}));
    Bytes truncated = Writers::MakeStringList({"only one"});
    // The count is a big-endian 16-bit number at the start, so changing its low byte turns 1 into
    // 5 while the data still holds one string.
    truncated[1] = 5;  // claims five strings
    w.Add(FOUR_CC("STR#"), 129, truncated);
    WriteFork("Strings", w.BuildFork());
    int16_t ref = Open("Strings");

    char buffer[256];
    struct Case {
        int16_t list, index;
        const char* text;
    } cases[] = {{128, 1, "Jump"}, {128, 2, ""}, {128, 3, "Fly"}, {128, 4, ""}, {300, 1, ""}, {129, 1, "only one"}};
    // An empty result has several sources: string 2 of list 128 really is empty, index 4 is beyond
    // its count of 3, and list 300 doesn't exist. String 1 of list 129 is still readable despite
    // the false count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        std::memset(buffer, 'Z', sizeof buffer);
        GetIndString(buffer, c.list, c.index);
        EXPECT_STREQ(buffer, c.text);
    }

    int blocks = Mirel::Memory::GetLiveBlockCount();
    // Index 3 is within the claimed count of 5, so the search goes on past the only string and
    // runs out of data.
    ExpectThrowText([&] { GetIndString(buffer, 129, 3); }, "Read past end of stream!");
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocks);  // the list handle was released
    CloseResFile(ref);
}

TEST_F(Resources, CorruptMapsEndInAClearError)
{
    ResourceForkWriter w;
    w.Add(kTest, 1, Text("payload"), "Named");
    w.Add(FOUR_CC("ZZZZ"), 2, Text("second type"));
    const Bytes good = w.BuildFork();
    const ForkLayout at(good);
    const size_t ref0 = at.RefEntry(good, 0, 0);

    // Each case patches its own copy, and patches never change the length, so the offsets computed
    // from the valid fork hold for all of them.
    auto patched = [&](auto&& patch) {
        Bytes fork = good;
        patch(fork);
        return fork;
    };
    // In a reference entry the name offset is at +2 and the top byte of the 24-bit data offset at
    // +5. The first resource's length is at byte 256 and its data at 260, so the longest length
    // that fits is size - 260. A fork of 400 bytes leaves room for 140, and size - 259 claims 141.
    struct Case {
        const char* what;
        Bytes fork;
        const char* message;
    } cases[] = {
        {"map offset past the end", patched([](Bytes& f) { Put32(f, 4, 0x00FFFF00); }), "Read past end of stream!"},
        {"resource count past the end", patched([&](Bytes& f) { Put16(f, at.TypeEntry(1) + 4, 0x7000); }),
         "Read past end of stream!"},
        {"reference list past the end", patched([&](Bytes& f) { Put16(f, at.TypeEntry(1) + 6, 0xFFF0); }),
         "Read past end of stream!"},
        {"name past the end", patched([&](Bytes& f) { Put16(f, ref0 + 2, 0xFFF0); }), "Read past end of stream!"},
        {"data offset past the end", patched([&](Bytes& f) { f[ref0 + 5] = 0xFF; }), "Read past end of stream!"},
        {"length past the end", patched([&](Bytes& f) { Put32(f, 256, 0xFFFFFFF0); }),
         "FSpOpenResFile: Resource data runs past end of fork"},
        {"length one byte too long", patched([&](Bytes& f) { Put32(f, 256, uint32_t(f.size()) - 259); }),
         "FSpOpenResFile: Resource data runs past end of fork"},
        {"cut inside the map", Bytes(good.begin(), good.end() - 10), "Read past end of stream!"},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 6), "Read past end of stream!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFork("Bad", c.fork);
        ExpectOpenFails("Bad", c.message);
        // Makes the next case start without an open resource file, even if this one opened
        // unexpectedly.
        while (CurResFile() != -1)
            CloseResFile(CurResFile());
    }

    // The AppleDouble entry itself points past the end of the file.
    Bytes file = Writers::WrapAppleDouble(good);
    // Skips the first 12-byte entry and the 4-byte ID of the second to reach that entry's offset
    // field.
    Put32(file, Writers::kAppleDoubleFirstEntryOffset + 12 + 4, 0x10000000);
    TestSupport::WriteFile(Host("Far.rsrc"), std::string(file.begin(), file.end()));
    ExpectOpenFails("Far", "Read past end of stream!");
}

// Found by fuzzing skeleton files (runs slowed down until one timed out): a map that
// fails to read (here a skeleton file cut short inside its map) used to stay in the
// list of open files with its fork open and current, so every refused file kept a
// reference number until none were left. Now the refused file leaves nothing open and
// the one opened before it is current again.
TEST_F(Resources, RefusedMapLeavesNothingOpen)
{
    ResourceForkWriter w;
    w.Add(kTest, 1, Text("payload"));
    WriteFork("Good", w.BuildFork());
    const std::string bad = FuzzRegressions::Read("skeleton", "map-cut-short");
    TestSupport::WriteFile(Host("Bad.rsrc"), bad);

    const int16_t good = Open("Good");
    ASSERT_NE(good, -1);
    // Includes the fork of the good file, so any increase comes from the refused one. Repeating
    // the attempt shows that nothing accumulates.
    const int16_t forksOpen = Mirel::Files::GetOpenForks().Count();
    for (int attempt = 0; attempt < 3; attempt++) {
        ExpectThrowText([&] { Open("Bad"); }, "Read past end of stream!");
        EXPECT_EQ(CurResFile(), good);
        EXPECT_EQ(Mirel::Files::GetOpenForks().Count(), forksOpen);
    }
    // Shows that the earlier file can still be read, beyond merely being selected.
    Handle h = GetResource(kTest, 1);
    EXPECT_NE(h, nullptr);
    ReleaseResource(h);
    CloseResFile(good);
    EXPECT_EQ(CurResFile(), -1);
}

// Every truncation and many random corruptions of a valid file either open or fail
// with an exception; fetching from whatever opened stays inside the fork. The
// sanitizer build turns any stray read into a failure here.
TEST_F(Resources, HostileFilesNeverReadOutsideTheirData)
{
    ResourceForkWriter w;
    w.Add(kTest, 1, Text("payload one"), "First");
    w.Add(kTest, 2, Text("payload two"));
    w.Add(FOUR_CC("STR#"), 128, Writers::MakeStringList({"a", "bc"}));
    const Bytes good = w.BuildAppleDouble();

    // Opening may succeed, return -1 or throw one of the two caught types; any other exception
    // escapes and fails the test. out_of_range needs its own handler because it doesn't derive
    // from runtime_error.
    auto tryFile = [&](const Bytes& file) {
        TestSupport::WriteFile(Host("Hostile.rsrc"), std::string(file.begin(), file.end()));
        try {
            if (Open("Hostile") > 0) {
                for (int16_t t = 1; t <= Count1Types(); t++) {
                    ResType type;
                    Get1IndType(&type, t);
                    for (int16_t i = 1; i <= Count1Resources(type); i++)
                        ReleaseResource(Get1IndResource(type, i));
                }
                char buffer[256];
                GetIndString(buffer, 128, 2);
            }
        } catch (const std::runtime_error&) {
        } catch (const std::out_of_range&) {
        }
        // Runs after the handlers because a fetch can throw while the file is open, and the next
        // input must start with none.
        while (CurResFile() != -1)
            CloseResFile(CurResFile());
    };

    // Covers lengths from 0, an empty file, to one byte short of the full file.
    for (size_t length = 0; length < good.size(); length++)
        tryFile(Bytes(good.begin(), good.begin() + std::ptrdiff_t(length)));

    // The fixed seed repeats the same corruptions on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; round++) {
        Bytes file = good;
        // Positions may repeat and a new value may equal the old one, so a round changes at most
        // three bytes.
        for (int flips = 0; flips < 3; flips++)
            file[random() % file.size()] = uint8_t(random());
        tryFile(file);
    }
}
