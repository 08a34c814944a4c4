// Movie playback end to end: a real GL window under Xvfb, the input hook for key
// presses, a scripted clock whose sleeps also run the mixer (a device that plays
// exactly as long as the player waits), and SDL's disk driver for the real device.
#include "MovieTestSupport.h"

#include "../render/GLTestSupport.h"

#include "app/Shell.h"
#include "input/Input.h"
#include "toolbox/MoviePlayer.h"
#include "toolbox/cmixer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kWidth = 32;
constexpr uint16_t kHeight = 24;
constexpr int kFrames = 20;  // 4/3 s at 15 fps

// A mono 44100 Hz track plays through the mixer unresampled, so every sample can be found.
QuickTimeWriter::Movie TestMovie(int frames = kFrames)
{
    QuickTimeWriter::Movie movie = MovieTest::MakeMovie(frames, kWidth, kHeight, FOUR_CC("twos"), 1);
    movie.sound.sampleRate = 44100;
    movie.sound.samples = MovieTest::MakeSound(size_t(frames) * 44100 / 15, 1, 44100);
    return movie;
}

int gUpdateCalls = 0;
int gPressOnCall = -1;
uint8_t gKeys[SDL_NUM_SCANCODES];

void PressHook(InputSnapshot& snapshot)
{
    std::memset(gKeys, 0, sizeof gKeys);
    if (gUpdateCalls++ == gPressOnCall)
        gKeys[SDL_SCANCODE_RETURN] = 1;
    snapshot.keyboard = gKeys;
    snapshot.numKeys = SDL_NUM_SCANCODES;
}

class MoviePlayerTest : public GLTest::GLTestBase {
protected:
    void SetUp() override
    {
        GLTestBase::SetUp();
        if (IsSkipped())
            return;
        SceneTest::EnsureFilesInitialized();
        InitDefaultPrefs();  // the key bindings; the base class puts the saved ones back
        if (cmixer::GetMixerSampleRate() == 0)
            cmixer::InitMixer(44100);
        gUpdateCalls = 0;
        gPressOnCall = -1;
        ResetInputStates();
        SetInputSnapshotHook(PressHook);
        // Every reading of the clock finds it moved on by the work done since the last one
        // (decoding and drawing a frame), so the player must wait only for the rest.
        clock.getTicks = [this] { return now += workPerRead; };
        clock.delay = [this](uint32_t ms) {
            delays.push_back(ms);
            now += ms;
            std::vector<int16_t> mixed(size_t(ms) * 44100 / 1000 * 2);
            cmixer::MixInto(mixed.data(), int(mixed.size()));
            played.insert(played.end(), mixed.begin(), mixed.end());
        };
        SetMovieClock(&clock);
    }

    void TearDown() override
    {
        SetMovieClock(nullptr);
        SetInputSnapshotHook(nullptr);
        GLTestBase::TearDown();
    }

    FSSpec Write(const std::string& bytes)
    {
        fs::path path = dir / "Movie.mov";
        TestSupport::WriteFile(path, bytes);
        return Mirel::Files::HostPathToFSSpec(path);
    }

    // Frames shown, counted by the pictures uploaded to the backdrop.
    int64_t FramesShownSince(int64_t texels) const { return (gBackdropTexelsUploaded - texels) / (kWidth * kHeight); }

    TestSupport::TempDir dir;
    MovieClock clock;
    uint32_t now = 0;
    uint32_t workPerRead = 10;  // ms
    std::vector<uint32_t> delays;
    std::vector<int16_t> played;
};

}  // namespace

TEST_F(MoviePlayerTest, PlaysEveryFrameAtItsRateWithItsSound)
{
    QuickTimeWriter::Movie source = TestMovie();
    FSSpec spec = Write(QuickTimeWriter::WriteMovie(source));
    GWorldPtr cover = gCoverWindow;
    int64_t texels = gBackdropTexelsUploaded;

    PlayMovie(&spec);

    EXPECT_EQ(FramesShownSince(texels), kFrames);
    // 1000 / 15 ms per frame less the 10 ms a frame took, then the player waits in steps
    // of 100 ms while the sound plays on: 1333 ms of sound, 20 x 56 ms played with the
    // frames, three waits for the rest.
    EXPECT_EQ(delays.size(), size_t(kFrames) + 3);
    for (size_t i = 0; i < delays.size(); i++)
        EXPECT_EQ(delays[i], i < size_t(kFrames) ? 56u : 100u) << i;

    // The track as the mixer played it: every sample at half gain (the master gain) on
    // both sides, from the start, then silence.
    const std::vector<int16_t>& track = source.sound.samples;
    ASSERT_GE(played.size(), track.size() * 2);
    for (size_t i = 0; i < track.size(); i++) {
        ASSERT_EQ(played[2 * i], int16_t((2048 * track[i]) >> 12)) << i;
        ASSERT_EQ(played[2 * i + 1], played[2 * i]) << i;
    }
    EXPECT_EQ(played[track.size() * 2], 0);

    // Everything released: the sound left the mixer, the backdrop mirrors the screen again.
    EXPECT_EQ(cmixer::GetSourceCount(), 0u);
    EXPECT_EQ(gCoverWindow, cover);

    // The last picture is what our decoder makes of the last frame, scaled to the window
    // (nearest pixel of the middle of the picture, away from any edge).
    CinepakDecoder decoder(kWidth, kHeight);
    for (const std::string& f : source.video.frames)
        decoder.DecodeFrame(reinterpret_cast<const uint8_t*>(f.data()), f.size());
    const uint8_t* middle = decoder.frame.get() + size_t(kHeight / 2) * size_t(decoder.stride) + kWidth / 2 * 3;
    GLTest::RGB shown = GLTest::ReadPixel(GLTest::kWindowWidth / 2 + 5, GLTest::kWindowHeight / 2 - 5);
    EXPECT_NEAR(shown.r, middle[0], 40);
    EXPECT_NEAR(shown.g, middle[1], 40);
    EXPECT_NEAR(shown.b, middle[2], 40);
}

TEST_F(MoviePlayerTest, AKeyPressSkipsAfterTheCurrentFrame)
{
    FSSpec spec = Write(QuickTimeWriter::WriteMovie(TestMovie()));
    int64_t texels = gBackdropTexelsUploaded;
    gPressOnCall = 2;  // during the third frame
    PlayMovie(&spec);
    EXPECT_EQ(FramesShownSince(texels), 3);
    EXPECT_EQ(gUpdateCalls, 3);
    EXPECT_EQ(cmixer::GetSourceCount(), 0u);

    // During the wait for the sound after the last frame, too.
    FSSpec shortSound = Write(QuickTimeWriter::WriteMovie([] {
        QuickTimeWriter::Movie m = TestMovie(2);
        m.sound.samples.resize(44100 * 3);  // 3 s of sound under 2 frames
        return m;
    }()));
    gUpdateCalls = 0;
    gPressOnCall = 4;
    delays.clear();
    PlayMovie(&shortSound);
    EXPECT_EQ(delays, (std::vector<uint32_t>{56, 56, 100, 100, 100}));
    EXPECT_EQ(cmixer::GetSourceCount(), 0u);
}

// The wait after a frame is what is left of the frame's time after its work; a frame
// whose work takes longer than its time is followed by no wait at all.
TEST_F(MoviePlayerTest, TheWaitAfterAFrameIsWhatItsWorkLeft)
{
    FSSpec spec = Write(QuickTimeWriter::WriteMovie([] {
        QuickTimeWriter::Movie m = TestMovie(3);
        m.sound.samples.resize(1);  // over with the first wait
        return m;
    }()));
    struct Case {
        uint32_t work;
        std::vector<uint32_t> delays;
    };
    // Without a wait after any frame, the sound is still there after the last one.
    const Case cases[] = {{0, {66, 66, 66}}, {40, {26, 26, 26}}, {65, {1, 1, 1}}, {66, {100}}, {200, {100}}};
    for (const Case& c : cases) {
        workPerRead = c.work;
        delays.clear();
        int64_t texels = gBackdropTexelsUploaded;
        PlayMovie(&spec);
        EXPECT_EQ(FramesShownSince(texels), 3) << c.work;
        EXPECT_EQ(delays, c.delays) << c.work;
    }
}

TEST_F(MoviePlayerTest, MissingOrBrokenMoviesEndPlaybackNotTheGame)
{
    GWorldPtr cover = gCoverWindow;
    FSSpec missing = Mirel::Files::HostPathToFSSpec(dir / "Nothing.mov");
    EXPECT_NO_THROW(PlayMovie(&missing));

    FSSpec notAMovie = Write("this is not a movie at all");
    EXPECT_NO_THROW(PlayMovie(&notAMovie));

    // A frame that does not decode: the frames before it play, then everything is let go.
    QuickTimeWriter::Movie source = TestMovie(5);
    source.video.frames[3] = std::string(9, '\0');
    FSSpec broken = Write(QuickTimeWriter::WriteMovie(source));
    int64_t texels = gBackdropTexelsUploaded;
    EXPECT_NO_THROW(PlayMovie(&broken));
    EXPECT_EQ(FramesShownSince(texels), 3);

    // Too big for the screen.
    QuickTimeWriter::Movie big = TestMovie(1);
    big.video.width = 641;
    FSSpec tooBig = Write(QuickTimeWriter::WriteMovie(big));
    EXPECT_NO_THROW(PlayMovie(&tooBig));

    EXPECT_EQ(cmixer::GetSourceCount(), 0u);
    EXPECT_EQ(gCoverWindow, cover);
    // The backdrop was freed: a new one can be made.
    Render_AllocBackdrop(640, 480);
    Render_FreeBackdrop();
}

// A movie that is not played says which and why on stderr.
TEST_F(MoviePlayerTest, MissingAndDamagedMoviesSayWhyOnStderr)
{
    QuickTimeWriter::Movie damaged = TestMovie(3);
    damaged.video.frames[1] = std::string(9, '\0');
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing", "", "Movie Nothing.mov not played: cannot open the movie (error -43)\n"},
        {"not a movie", "0123456789abcdef",
         "Movie Movie.mov not played: moov parser: expected atom: incorrect value: expected 1836019574, found "
         "875902519\n"},
        {"cut short", QuickTimeWriter::WriteMovie(TestMovie(3)).substr(0, 300),
         "Movie Movie.mov not played: Read past end of stream!\n"},
        {"a damaged frame", QuickTimeWriter::WriteMovie(damaged),
         "Movie Movie.mov not played: invalid data -- input buffer too small?\n"},
    };
    for (const Case& c : cases) {
        FSSpec spec = c.bytes.empty() ? Mirel::Files::HostPathToFSSpec(dir / "Nothing.mov") : Write(c.bytes);
        testing::internal::CaptureStderr();
        PlayMovie(&spec);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.what;
    }
}

namespace {

constexpr const char* kCaptureChild = "GORVALIX_MOVIE_CAPTURE";

// The child: a fresh process (no window, no GL, no X connection shared with the parent)
// that plays the movie on SDL's disk driver at real speed.
[[noreturn]] void PlayIntoCapture(const fs::path& movie, const fs::path& capture)
{
    int code = 0;
    try {
        SceneTest::EnsureFilesInitialized();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
        InitAudio();
        SDL_Delay(50);  // a few silent buffers first
        FSSpec spec = Mirel::Files::HostPathToFSSpec(movie);
        PlayMovie(&spec);
        SDL_Delay(100);
        ShutdownAudio();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "capture child: %s\n", e.what());
        code = 3;
    }
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace

TEST(MovieSoundDevice, TheTrackReachesTheDisk)
{
    if (const char* paths = std::getenv(kCaptureChild)) {
        std::string both(paths);
        size_t bar = both.find('|');
        PlayIntoCapture(both.substr(0, bar), both.substr(bar + 1));
    }
    TestSupport::TempDir temp;
    QuickTimeWriter::Movie source = TestMovie(8);
    fs::path movie = temp / "Movie.mov";
    QuickTimeWriter::WriteMovieFile(movie, source);
    fs::path capture = temp / "capture.raw";

    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv(kCaptureChild, (movie.string() + "|" + capture.string()).c_str(), 1);
        // The child runs this one case, whichever shard of the binary the parent ran.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        execl("/proc/self/exe", "test_movie", "--gtest_filter=MovieSoundDevice.TheTrackReachesTheDisk",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string bytes = TestSupport::ReadFile(capture);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    size_t onset = 0;
    while (onset < samples.size() && samples[onset] == 0)
        onset++;
    const std::vector<int16_t>& track = source.sound.samples;
    size_t first = 0;
    while (track[first] == 0)
        first++;
    ASSERT_EQ(onset % 2, 0u);
    const size_t start = onset / 2 - first;
    ASSERT_GE(samples.size() / 2, start + track.size()) << "capture too short";
    for (size_t i = 0; i < track.size(); i++) {
        ASSERT_EQ(samples[2 * (start + i)], int16_t((2048 * track[i]) >> 12)) << i;
        ASSERT_EQ(samples[2 * (start + i) + 1], int16_t((2048 * track[i]) >> 12)) << i;
    }
}
