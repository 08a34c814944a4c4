// The replay file: big-endian, a header then one record per frame (the layout is in
// docs/replay-format.md). Replay files come from anywhere, so every count is checked
// against its limit and against the bytes left before anything is read or allocated.
#include "app/Replay.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr char kMagic[4] = {'G', 'R', 'V', 'R'};
// A binding is stored as a row of 16-bit values copied straight from the struct, so changing the
// size or field order of KeyBinding changes the file format.
constexpr size_t kKeyBindingFields = sizeof(KeyBinding) / sizeof(int16_t);

// The settings byte of the header.
constexpr uint8_t kSettingShadows = 1, kSettingDust = 2, kSettingForceFourThree = 4;
// The decoder refuses a settings byte with any bit outside this mask, so a new setting has to be
// added here too.
constexpr uint8_t kAllSettings = kSettingShadows | kSettingDust | kSettingForceFourThree;

// Appends values to a growing byte vector, highest byte first whatever the machine's own order.
// EncodeReplay moves the vector out at the end.
class Writer {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Big(v, 2); }
    void U32(uint32_t v) { Big(v, 4); }
    void U64(uint64_t v) { Big(v, 8); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }

    std::vector<uint8_t> bytes;

private:
    // Writes the low n bytes of v: 0x1234 with n = 2 gives 0x12 and then 0x34.
    void Big(uint64_t v, int n)
    {
        for (int i = n - 1; i >= 0; i--)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
};

// A cursor over bytes it does not own, so the vector must outlive it. Every value is taken through
// Big, which checks the length first; damage of any kind leaves by the exception in Fail.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    uint8_t U8() { return uint8_t(Big(1)); }
    uint16_t U16() { return uint16_t(Big(2)); }
    uint32_t U32() { return uint32_t(Big(4)); }
    uint64_t U64() { return Big(8); }
    float F32() { return std::bit_cast<float>(U32()); }
    size_t Left() const { return bytes_.size() - pos_; }

    // A count read from the file, refused past its limit or when even the smallest
    // items it counts would not fit in the bytes left.
    uint32_t Count(uint32_t value, uint32_t limit, size_t minItemBytes, const char* what) const
    {
        if (value > limit)
            Fail(std::string("it claims ") + std::to_string(value) + " " + what + ", more than the " +
                 std::to_string(limit) + " allowed");
        // Dividing what is left avoids a product that could overflow. With 10 bytes left and items
        // of at least 3, 10 / 3 = 3, so a count of 4 is refused.
        if (minItemBytes && value > Left() / minItemBytes)
            Fail(std::string("it claims ") + std::to_string(value) + " " + what + " but ends before them");
        return value;
    }

    [[noreturn]] static void Fail(const std::string& why)
    {
        throw std::runtime_error("the replay file is damaged: " + why);
    }

private:
    uint64_t Big(size_t n)
    {
        // Tested before the first byte is taken, so the loop below cannot run past the end.
        if (Left() < n)
            Fail("it ends in the middle of a record");
        uint64_t v = 0;
        for (size_t i = 0; i < n; i++)
            v = (v << 8) | bytes_[pos_++];
        return v;
    }

    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

// Smallest encodings, for the count checks.
constexpr size_t kMinInputBytes = 2 + 4 + 4 + 1;
// 24 + 4 + 2 + 20 + 4 + 4 + 1 = 59 bytes, which makes the smallest frame 63. The sum must follow
// WriteState: set too high, it would make Count refuse good files.
constexpr size_t kStateBytes = 6 * 4 + 4 + 2 + 5 * 4 + 4 + 4 + 1;
constexpr size_t kMinFrameBytes = 2 + 2 + kStateBytes;

// ReadInput must take the same fields in the same order. An input without a controller is 11 bytes
// plus 2 for each held key; the buttons and axes are left out altogether.
void WriteInput(Writer& w, const ReplayInput& in)
{
    w.U16(uint16_t(in.keys.size()));
    for (uint16_t key : in.keys)
        w.U16(key);
    w.U32(in.mouseButtons);
    // Signed values go out as their two's complement bits, so -1 becomes FFFFFFFF and the reader's
    // cast turns it back into -1.
    w.U32(uint32_t(in.wheelDelta));
    w.U8(in.controllerPresent ? 1 : 0);
    if (in.controllerPresent) {
        w.U32(in.gamepadButtons);
        for (int16_t axis : in.gamepadAxes)
            w.U16(uint16_t(axis));
    }
}

ReplayInput ReadInput(Reader& r)
{
    ReplayInput in;
    // The count is checked before the resize, so a false one cannot cause a large allocation. Each
    // key is a 16-bit code, hence the 2.
    const uint32_t keyCount = r.Count(r.U16(), NUM_KEY_STATES, 2, "keys held at once");
    in.keys.resize(keyCount);
    for (uint16_t& key : in.keys) {
        key = r.U16();
        if (key >= NUM_KEY_STATES)
            Reader::Fail("a key code is out of range");
    }
    in.mouseButtons = r.U32();
    in.wheelDelta = int32_t(r.U32());
    const uint8_t controller = r.U8();
    if (controller > 1)
        Reader::Fail("a controller flag is neither 0 nor 1");
    in.controllerPresent = controller == 1;
    // The buttons and axes are in the file only when the flag is set; reading them without it
    // would take bytes of the next record.
    if (in.controllerPresent) {
        in.gamepadButtons = r.U32();
        for (int16_t& axis : in.gamepadAxes)
            axis = int16_t(r.U16());
    }
    return in;
}

void WriteState(Writer& w, const ReplayState& s)
{
    // Floats are stored by their bits and not as text or rounded values, since playback compares
    // the states for exact equality.
    for (float f : {s.playerX, s.playerY, s.playerZ, s.health, s.fuel, s.timeRemaining})
        w.F32(f);
    w.U32(s.score);
    w.U16(uint16_t(s.lives));
    for (int32_t eggs : s.eggsSaved)
        w.U32(uint32_t(eggs));
    w.U32(s.objectCount);
    w.U32(s.objectsHash);
    w.U8(s.gameOver ? 1 : 0);
}

ReplayState ReadState(Reader& r)
{
    ReplayState s;
    // The order must be that of the list in WriteState, as nothing in the file names the fields.
    for (float* f : {&s.playerX, &s.playerY, &s.playerZ, &s.health, &s.fuel, &s.timeRemaining})
        *f = r.F32();
    s.score = r.U32();
    s.lives = int16_t(r.U16());
    for (int32_t& eggs : s.eggsSaved)
        eggs = int32_t(r.U32());
    s.objectCount = r.U32();
    s.objectsHash = r.U32();
    const uint8_t over = r.U8();
    if (over > 1)
        Reader::Fail("a game-over flag is neither 0 nor 1");
    s.gameOver = over == 1;
    return s;
}

}  // namespace

// Builds the whole file in memory. The fields before the start-key count take a fixed 36 bytes.
// The number of frames is not checked here but in WriteReplayFile, and a frame with too many steps
// or inputs throws.
std::vector<uint8_t> EncodeReplay(const Replay& replay)
{
    Writer w;
    for (char c : kMagic)
        w.U8(uint8_t(c));
    w.U32(replay.version);
    w.U64(replay.dataChecksum);
    w.U8(replay.extreme ? 1 : 0);
    w.U8(replay.drawn ? 1 : 0);
    w.U8((replay.shadows ? kSettingShadows : 0) | (replay.dust ? kSettingDust : 0) |
         (replay.forceFourThree ? kSettingForceFourThree : 0));
    // A filler byte that DecodeReplay requires to be 0.
    w.U8(0);
    w.U32(replay.seed);
    w.U64(replay.clockFrequency);
    w.U16(replay.viewWidth);
    w.U16(replay.viewHeight);
    w.U16(uint16_t(replay.startKeys.size()));
    for (const auto& [key, state] : replay.startKeys) {
        w.U16(key);
        w.U8(state);
    }
    for (uint8_t state : replay.startNeeds)
        w.U8(state);
    for (const KeyBinding& binding : replay.keys) {
        int16_t fields[kKeyBindingFields];
        std::memcpy(fields, &binding, sizeof binding);
        for (int16_t field : fields)
            w.U16(uint16_t(field));
    }
    w.U32(uint32_t(replay.frames.size()));
    for (const ReplayFrame& frame : replay.frames) {
        // Both counts are written in 16 bits: 65536 would be stored as 0, and everything after it
        // would be read from the wrong place.
        if (frame.clockSteps.size() > kReplayMaxPerFrame || frame.inputs.size() > kReplayMaxPerFrame)
            throw std::runtime_error("a frame of the game is too long to record");
        w.U16(uint16_t(frame.clockSteps.size()));
        for (uint64_t ticks : frame.clockSteps)
            w.U64(ticks);
        w.U16(uint16_t(frame.inputs.size()));
        for (const ReplayInput& in : frame.inputs)
            WriteInput(w, in);
        WriteState(w, frame.state);
    }
    // A member of a local is not moved by itself on return; without std::move the whole encoded
    // game would be copied.
    return std::move(w.bytes);
}

// Reads what EncodeReplay writes, in the same order, and either returns a complete replay or
// throws std::runtime_error. Each count passes through Count before it sizes a vector.
Replay DecodeReplay(const std::vector<uint8_t>& bytes)
{
    Reader r(bytes);
    Replay replay;
    // Left is tested before each byte so that an empty or very short file is reported as not being
    // a replay, rather than as a damaged one.
    for (char c : kMagic)
        if (r.Left() == 0 || r.U8() != uint8_t(c))
            throw std::runtime_error("this is not a Gorvalix replay file");
    replay.version = r.U32();
    // Compared before anything else is read, since the layout of the rest depends on the version.
    if (replay.version != kReplayFormatVersion)
        throw std::runtime_error("the replay was made by another version of the game (replay format " +
                                 std::to_string(replay.version) + "; this game plays format " +
                                 std::to_string(kReplayFormatVersion) + ")");
    replay.dataChecksum = r.U64();
    // Declarators are initialised from left to right, so the three bytes are read in file order;
    // as arguments of one call they would have no fixed order.
    const uint8_t extreme = r.U8(), drawn = r.U8(), settings = r.U8();
    if (extreme > 1 || drawn > 1 || (settings & ~kAllSettings) || r.U8() != 0)
        Reader::Fail("the header's flags are out of range");
    replay.extreme = extreme == 1;
    replay.drawn = drawn == 1;
    replay.shadows = settings & kSettingShadows;
    replay.dust = settings & kSettingDust;
    replay.forceFourThree = settings & kSettingForceFourThree;
    replay.seed = r.U32();
    replay.clockFrequency = r.U64();
    if (replay.clockFrequency == 0)
        Reader::Fail("the clock frequency is 0");
    // Playback opens a window of this size: a drawn game had a real one, others none.
    replay.viewWidth = r.U16();
    replay.viewHeight = r.U16();
    const bool sizeInRange = replay.viewWidth > 0 && replay.viewWidth <= kReplayMaxViewSize &&
                             replay.viewHeight > 0 && replay.viewHeight <= kReplayMaxViewSize;
    // A drawn game needs both sides within 1 to 16384, an undrawn one needs both 0: 640 x 480
    // passes only when drawn, 640 x 0 never.
    if (replay.drawn ? !sizeInRange : (replay.viewWidth || replay.viewHeight))
        Reader::Fail("the view size " + std::to_string(replay.viewWidth) + " x " + std::to_string(replay.viewHeight) +
                     " is out of range");
    // Each entry takes 3 bytes, a 16-bit key and its 8-bit state.
    replay.startKeys.resize(r.Count(r.U16(), NUM_KEY_STATES, 3, "keys held at the start"));
    for (auto& [key, state] : replay.startKeys) {
        key = r.U16();
        state = r.U8();
        if (key >= NUM_KEY_STATES)
            Reader::Fail("a key code is out of range");
        // Only keys that are not off are listed, so an off state here is an error; the needs below
        // are all listed and may be off.
        if (state == KEYSTATE_OFF || state > KEYSTATE_IGNOREHELD)
            Reader::Fail("a key state at the start is out of range");
    }
    for (uint8_t& state : replay.startNeeds)
        if ((state = r.U8()) > KEYSTATE_IGNOREHELD)
            Reader::Fail("a need state at the start is out of range");
    for (KeyBinding& binding : replay.keys) {
        int16_t fields[kKeyBindingFields];
        for (int16_t& field : fields)
            field = int16_t(r.U16());
        std::memcpy(&binding, fields, sizeof binding);
    }
    // With 1000 bytes left and at least 63 to a frame, no more than 15 frames are accepted, so the
    // resize stays in proportion to the file.
    const uint32_t frameCount = r.Count(r.U32(), kReplayMaxFrames, kMinFrameBytes, "frames");
    replay.frames.resize(frameCount);
    for (ReplayFrame& frame : replay.frames) {
        frame.clockSteps.resize(r.Count(r.U16(), kReplayMaxPerFrame, 8, "clock steps in a frame"));
        for (uint64_t& ticks : frame.clockSteps)
            ticks = r.U64();
        frame.inputs.resize(r.Count(r.U16(), kReplayMaxPerFrame, kMinInputBytes, "inputs in a frame"));
        for (ReplayInput& in : frame.inputs)
            in = ReadInput(r);
        frame.state = ReadState(r);
    }
    // Leftover bytes mean that the counts and the contents do not agree, so the replay is refused
    // even though all its frames could be read.
    if (r.Left() != 0)
        Reader::Fail("there are " + std::to_string(r.Left()) + " bytes after the last frame");
    return replay;
}

// Throws when the game has too many frames for ReadReplayFile to accept, when it cannot be
// encoded, or when the file cannot be written.
void WriteReplayFile(const Replay& replay, const std::filesystem::path& path)
{
    if (replay.frames.size() > kReplayMaxFrames)
        throw std::runtime_error("the game is too long to record");
    // Encoded before the file is opened: opening truncates it, so a replay that cannot be encoded
    // leaves an earlier file at this path as it was.
    const std::vector<uint8_t> bytes = EncodeReplay(replay);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, and a full disk may show only then, so the stream is
    // tested afterwards.
    out.close();
    if (!out)
        throw std::runtime_error("could not write the replay file " + path.string());
}

Replay ReadReplayFile(const std::filesystem::path& path)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw std::runtime_error("could not read the replay file " + path.string() + ": " + error.message());
    // Refused by its size before the buffer for it is allocated.
    if (size > kReplayMaxFileBytes)
        throw std::runtime_error("the replay file " + path.string() + " is larger than " +
                                 std::to_string(kReplayMaxFileBytes >> 20) + " MiB");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file that failed to open or got shorter since its size was taken ends here. An empty one
    // passes and is turned down by DecodeReplay.
    if (!in || in.gcount() != std::streamsize(bytes.size()))
        throw std::runtime_error("could not read the replay file " + path.string());
    return DecodeReplay(bytes);
}
