// The replay file: what is written reads back the same, and a damaged or hostile file
// is refused with a clear message before anything is allocated for it.
#include "app/Replay.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

// Many values sit at the edge of their range or use the high bits of their type, so a field
// written too narrow or with the wrong sign reads back different. The offsets further down depend
// on the shape of this sample: two start keys, and two clock steps and three keys at the start of
// the first frame. Changing those counts moves the offsets.
Replay SampleReplay()
{
    Replay r;
    r.dataChecksum = 0x0123456789ABCDEFull;
    r.extreme = true;
    r.drawn = true;
    r.shadows = false;
    r.forceFourThree = true;
    r.viewWidth = 853;
    // The greatest height allowed; the damage case that adds 1 to it must be refused.
    r.viewHeight = 16384;
    // 511 is the highest key code, as 512 codes are allowed. A stored start key takes three bytes,
    // two for the code and one for the state.
    r.startKeys = {{44, KEYSTATE_HELD}, {511, KEYSTATE_IGNOREHELD}};
    r.startNeeds[5] = KEYSTATE_DOWN;
    r.seed = 0xDEADBEEF;
    r.clockFrequency = 6000000;
    std::memcpy(r.keys, kDefaultKeyBindings, sizeof r.keys);
    for (int f = 0; f < 3; f++) {
        ReplayFrame frame;
        // 2 to the 40th does not fit in 32 bits, so a step cut to a 32-bit value would show.
        frame.clockSteps = {100000, uint64_t(1) << 40};
        ReplayInput in;
        // The middle key changes with f, so frames read back in the wrong order or repeated are
        // noticed.
        in.keys = {82, uint16_t(f), 511};
        in.mouseButtons = 5;
        in.wheelDelta = -3;
        frame.inputs.push_back(in);
        // The same input goes in twice, first without a controller and then with one at the
        // extremes of its axes, so both forms of the record are covered.
        in.controllerPresent = true;
        in.gamepadButtons = 0x1FFFFF;
        in.gamepadAxes[0] = -32768;
        in.gamepadAxes[5] = 32767;
        frame.inputs.push_back(in);
        frame.state.playerX = -1.5f * float(f);
        frame.state.score = 250000;
        frame.state.lives = -1;
        frame.state.eggsSaved[4] = 7;
        frame.state.objectCount = 99;
        frame.state.objectsHash = 0xFFFFFFFF;
        // Set in the third frame alone, so the flag is tested in both states.
        frame.state.gameOver = f == 2;
        r.frames.push_back(frame);
    }
    r.frames.push_back({});  // a frame without clock steps or input
    return r;
}

// Compares field by field so that a failure names the field that differs.
void ExpectSame(const Replay& a, const Replay& b)
{
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.dataChecksum, b.dataChecksum);
    EXPECT_EQ(a.extreme, b.extreme);
    EXPECT_EQ(a.drawn, b.drawn);
    EXPECT_EQ(a.shadows, b.shadows);
    EXPECT_EQ(a.dust, b.dust);
    EXPECT_EQ(a.forceFourThree, b.forceFourThree);
    EXPECT_EQ(a.viewWidth, b.viewWidth);
    EXPECT_EQ(a.viewHeight, b.viewHeight);
    EXPECT_EQ(a.startKeys, b.startKeys);
    // A plain array would compare by address with ==, so its bytes are compared instead.
    EXPECT_EQ(std::memcmp(a.startNeeds, b.startNeeds, sizeof a.startNeeds), 0);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.clockFrequency, b.clockFrequency);
    EXPECT_EQ(std::memcmp(a.keys, b.keys, sizeof a.keys), 0);
    // ASSERT leaves the function on a mismatch; the loop below would otherwise index past the
    // shorter list.
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t f = 0; f < a.frames.size(); f++) {
        EXPECT_EQ(a.frames[f].clockSteps, b.frames[f].clockSteps);
        EXPECT_EQ(a.frames[f].inputs, b.frames[f].inputs);
        EXPECT_EQ(a.frames[f].state, b.frames[f].state);
    }
}

// Returns the message of the refusal, or an empty string when the bytes were accepted. Only
// std::runtime_error counts as a refusal: another kind of exception passes through and fails the
// test.
std::string Refusal(const std::vector<uint8_t>& bytes)
{
    try {
        DecodeReplay(bytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Overwrites four bytes in place, most significant first, as the format stores its numbers.
// Version 3 at offset 4 becomes 00 00 00 03. The vector must already reach to at + 3.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// Offsets in the sample's encoding.
constexpr size_t kVersionAt = 4;
// One byte for extreme, and the next one for drawn, which the undrawn case clears.
constexpr size_t kFlagsAt = 16;
constexpr size_t kSettingsAt = 18;
constexpr size_t kFrequencyAt = 24;
// Two 16-bit numbers, width and then height. 16384 is 40 00 in bytes, so setting the last byte to
// 1 gives 16385.
constexpr size_t kViewSizeAt = 32;
constexpr size_t kStartKeysAt = 36;
// Skips the 16-bit count and two start keys of three bytes each: 36 + 2 + 6 = 44.
constexpr size_t kStartNeedsAt = kStartKeysAt + 2 + 2 * 3;
// Skips 26 need states of one byte and 26 x 16 bytes of key bindings: 44 + 26 + 416 = 486.
constexpr size_t kFrameCountAt = kStartNeedsAt + 26 + 26 * 16;
constexpr size_t kFirstFrameAt = kFrameCountAt + 4;
// Within the first frame: the step count, two steps of 8 bytes and the input count come before the
// first input's key count, so 490 + 2 + 16 + 2 = 510.
constexpr size_t kFirstKeyCountAt = kFirstFrameAt + 2 + 2 * 8 + 2;

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame)
{
    const Replay replay = SampleReplay();
    ExpectSame(DecodeReplay(EncodeReplay(replay)), replay);

    // The second half repeats the round trip through a file on disk, which adds the reading and
    // writing of the file to what is tested.
    TestSupport::TempDir dir;
    WriteReplayFile(replay, dir.Path() / "game.replay");
    ExpectSame(ReadReplayFile(dir.Path() / "game.replay"), replay);
}

TEST(ReplayFile, DamagedFilesAreRefusedWithAReason)
{
    const std::vector<uint8_t> good = EncodeReplay(SampleReplay());
    // The low byte of the first key count must be the sample's 3. If the layout moves, the test
    // stops here instead of damaging the wrong bytes in the cases below.
    ASSERT_EQ(good[kFirstKeyCountAt + 1], 3);  // the offsets above fit the encoding

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // Counts are damaged in two ways. 02 01 makes 513, one past the limit of 512, and is refused
    // by the limit. FF in the high byte of the step count makes 65282 steps, which is refused
    // because the file has no room for them. A high byte of 02 in a key code gives at least 512,
    // just out of range. The controller flag follows three keys of two bytes and 8 more bytes of
    // input.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a Gorvalix replay file"},
        {"other magic", [](auto& b) { b[0] = 'X'; }, "not a Gorvalix replay file"},
        {"newer format", [](auto& b) { PutU32(b, kVersionAt, 3); }, "another version of the game (replay format 3"},
        {"format 1", [](auto& b) { PutU32(b, kVersionAt, 1); }, "another version of the game (replay format 1"},
        {"format 0", [](auto& b) { PutU32(b, kVersionAt, 0); }, "another version of the game"},
        {"flag of 2", [](auto& b) { b[kFlagsAt] = 2; }, "flags are out of range"},
        {"unknown setting", [](auto& b) { b[kSettingsAt] |= 8; }, "flags are out of range"},
        {"byte after the settings", [](auto& b) { b[kSettingsAt + 1] = 1; }, "flags are out of range"},
        {"drawn without a width", [](auto& b) { b[kViewSizeAt] = b[kViewSizeAt + 1] = 0; }, "view size 0 x 16384"},
        {"height past the limit", [](auto& b) { b[kViewSizeAt + 3] = 1; }, "view size 853 x 16385 is out of range"},
        {"undrawn with a size", [](auto& b) { b[kFlagsAt + 1] = 0; }, "view size 853 x 16384 is out of range"},
        {"start keys past the limit", [](auto& b) { b[kStartKeysAt] = 0x02; b[kStartKeysAt + 1] = 1; }, "more than the 512 allowed"},
        {"start key out of range", [](auto& b) { b[kStartKeysAt + 5] = 0x02; }, "key code is out of range"},
        {"start key off", [](auto& b) { b[kStartKeysAt + 4] = KEYSTATE_OFF; }, "key state at the start"},
        {"start key state 5", [](auto& b) { b[kStartKeysAt + 4] = 5; }, "key state at the start"},
        {"need state 5", [](auto& b) { b[kStartNeedsAt + 25] = 5; }, "need state at the start"},
        {"clock frequency 0", [](auto& b) { std::fill_n(b.begin() + kFrequencyAt, 8, 0); }, "clock frequency is 0"},
        {"header cut", [](auto& b) { b.erase(b.begin() + kFrameCountAt + 2, b.end()); },
         "ends in the middle of a record"},
        {"frame cut", [](auto& b) { b.pop_back(); }, "ends in the middle of a record"},
        {"too many frames", [](auto& b) { PutU32(b, kFrameCountAt, kReplayMaxFrames + 1); }, "more than the"},
        {"frames past the end", [](auto& b) { PutU32(b, kFrameCountAt, 1000000); }, "ends before them"},
        {"step count past the end", [](auto& b) { b[kFirstFrameAt] = 0xFF; }, "ends before them"},
        {"key count past the limit", [](auto& b) { b[kFirstKeyCountAt] = 0x02; b[kFirstKeyCountAt + 1] = 1; },
         "more than the 512 allowed"},
        {"key out of range", [](auto& b) { b[kFirstKeyCountAt + 2] = 0x02; }, "key code is out of range"},
        {"controller flag 2", [](auto& b) { b[kFirstKeyCountAt + 2 + 6 + 8] = 2; }, "controller flag"},
        {"game-over flag 2", [](auto& b) { b.back() = 2; }, "game-over flag"},
        {"bytes after the end", [](auto& b) { b.push_back(0); }, "1 bytes after the last frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy, so a case carries its own damage and not that of the cases before it.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        // An accepted file gives an empty string, which contains none of the reasons, so it fails
        // here too.
        EXPECT_NE(Refusal(bytes).find(c.reason), std::string::npos) << Refusal(bytes);
    }
}

TEST(ReplayFile, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> good = EncodeReplay(SampleReplay());
    // Cuts between two frames are among these sizes. They must be refused as well, since the frame
    // count in the header still promises the frames that are gone.
    for (size_t size = 0; size < good.size(); size++)
        EXPECT_NE(Refusal(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(size))), "") << size;
}

TEST(ReplayFile, MissingAndOversizedFilesAreRefused)
{
    TestSupport::TempDir dir;
    EXPECT_THROW(ReadReplayFile(dir.Path() / "none.replay"), std::runtime_error);
    // A sparse file past the size limit is refused by its size, before it is read.
    const auto big = dir.Path() / "big.replay";
    // resize_file needs an existing file, so an empty one is made and closed first.
    std::ofstream(big).close();
    std::filesystem::resize_file(big, kReplayMaxFileBytes + 1);
    try {
        ReadReplayFile(big);
        // Reached when the read returns normally, which must count as a failure.
        ADD_FAILURE() << "an oversized file was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 512 MiB"), std::string::npos) << e.what();
    }
}

TEST(ReplayState, DifferencesNameTheFieldsWithBothValues)
{
    ReplayState recorded, now;
    // Two default states are equal, and equal states give an empty text.
    EXPECT_EQ(DescribeStateDifference(recorded, now), "");
    // Three differences come out in a fixed order, joined by semicolons. The position is written
    // with all three coordinates although only x changed.
    now.playerX = 2.5f;
    now.score = 5000;
    now.eggsSaved[3] = 1;
    EXPECT_EQ(DescribeStateDifference(recorded, now),
              "player position recorded (0, 0, 0), now (2.5, 0, 0); score recorded 0, now 5000; "
              "eggs saved of species 3 recorded 0, now 1");
    // Clears the first three differences, so the text below names the two new ones alone.
    now = recorded;
    now.objectsHash = 7;
    now.gameOver = true;
    EXPECT_EQ(DescribeStateDifference(recorded, now),
              "object list checksum recorded 0, now 7; game over recorded no, now yes");
}

TEST(ReplayData, ChecksumFollowsNamesAndContentsNotListingOrder)
{
    TestSupport::TempDir a, b;
    for (const auto* dir : {&a, &b}) {
        std::filesystem::create_directories(dir->Path() / "Audio");
        std::ofstream(dir->Path() / "Audio" / "Jump.aiff") << "jump";
        std::ofstream(dir->Path() / "Skeletons") << "";
    }
    std::ofstream(a.Path() / "Zed") << "z";
    std::ofstream(b.Path() / "Zed") << "z";
    // The folders have different paths, so equal sums also show that the path of the folder itself
    // is left out.
    EXPECT_EQ(DataFolderChecksum(a.Path()), DataFolderChecksum(b.Path()));
    // Appending changes the contents to "jump!" while the names stay the same, so this difference
    // comes from the contents.
    std::ofstream(b.Path() / "Audio" / "Jump.aiff", std::ios::app) << "!";
    EXPECT_NE(DataFolderChecksum(a.Path()), DataFolderChecksum(b.Path()));
    std::filesystem::rename(a.Path() / "Zed", a.Path() / "Zee");
    // Opening without append empties the file first, which restores "jump". The sole difference
    // left is then the name Zed against Zee.
    std::ofstream(b.Path() / "Audio" / "Jump.aiff") << "jump";
    EXPECT_NE(DataFolderChecksum(a.Path()), DataFolderChecksum(b.Path()));
}

}  // namespace
