// The game's sound module over real AIFF files in a scratch data folder, with the
// mixer pulled directly.
#include "AudioTestSupport.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "audio/Sound.h"
#include "frontend/Prefs.h"
#include "input/Input.h"
#include "objects/Objects.h"
#include "toolbox/Toolbox.h"
#include "toolbox/cmixer.h"

#include <gtest/gtest.h>

using namespace AudioTest;
namespace fs = std::filesystem;

namespace {

// Indexed by effect number. DataFolder writes the level of effect n under kNames[n], so the order
// must match the game's numbering or an effect would play at another one's level. A missing name
// would leave a null pointer at the end.
const char* const kNames[NUM_EFFECTS] = {
    "HeatSeek", "Blaster", "Select",   "Explode",  "POWPickup", "Crunch",   "Alarm",  "EnemyDie",
    "JetLoop",  "Jump",    "Roar",     "Footstep", "DiloAttack", "WingFlap", "Portal", "Bubbles",
    "Crystal",  "Steam",   "RockSlam", "Ambient",  "Shield",    "Sonic",    "MenuChange",
};

constexpr int kEffectFrames = 1000;
// Below 32768, so the song's ramp never wraps and a sample value identifies its frame.
constexpr int kSongFrames = 3000;

// Data folder with every effect (effect n is a constant 100 * (n + 1)) and the songs.
const fs::path& DataFolder()
{
    // The lambda runs on the first call only; later tests reuse the files already written.
    static const fs::path data = [] {
        fs::path d = Root() / "GameData" / "Data";
        fs::create_directories(d / "Skeletons");
        for (int n = 0; n < NUM_EFFECTS; n++)
            WriteAIFF16(d / "Audio" / "SoundBank" / (std::string(kNames[n]) + ".aiff"),
                        std::vector<int16_t>(kEffectFrames, int16_t(100 * (n + 1))), 1);
        for (const char* song : {"GameSong.aiff", "TitleSong.aiff"})
            WriteAIFF16(d / "Audio" / song, Ramp(kSongFrames), 1);
        return d;
    }();
    return data;
}

// Presses (and on the next call releases) one need.
void PressNeed(int need)
{
    // Static, because the snapshot carries a pointer to this array rather than its contents.
    static uint8_t keys[NUM_KEY_STATES];
    // Takes the first key bound to the need, so the preferences must have been filled in, as SetUp
    // does.
    const int key = gGamePrefs.keys[need].key[0];
    ASSERT_GT(key, 0);
    InputSnapshot snapshot;
    snapshot.keyboard = keys;
    snapshot.numKeys = NUM_KEY_STATES;
    keys[key] = 1;
    ApplyInputSnapshot(snapshot);
    // Clears the array but not the state already applied, so the need still counts as pressed when
    // the test runs its update.
    keys[key] = 0;
}

// Tests call this between two presses of the same need, so that the second one counts as a new
// press and not as a key held down.
void ReleaseNeeds()
{
    ResetInputStates();
}

// Gives a test a new mixer without a device, default preferences with music and ambient sound on,
// and the scratch data folder. Tests advance time themselves by calling Mix.
class GameSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        cmixer::InitMixer(44100);
        // Replaces the mixer's starting gain of 0.5, so that expected samples depend on the
        // channel volume alone.
        cmixer::SetMasterGain(1.0);
        InitDefaultPrefs();
        gGamePrefs.music = 1;
        gGamePrefs.ambientSounds = 1;
        ResetInputStates();
        savedDataSpec = gDataSpec;
        // Points at Skeletons, not at the data folder itself: the sound module looks for Audio
        // beside that folder.
        gDataSpec = Mirel::Files::HostPathToFSSpec(DataFolder() / "Skeletons");
        TestSupport::ClearMessageBoxes();
        // The flag is global and outlives a test; left set, it would make the next song start
        // paused.
        gMusicPaused = false;
        InitSoundChannels();
    }

    // Order matters: playback is stopped before the sound data it reads is disposed, and the
    // channels go before the mixer that plays them. The globals changed by SetUp are put back
    // last.
    void TearDown() override
    {
        StopAllEffects();
        KillSong();
        DisposeAllSoundEffects();
        Mirel::Sound::DisposeAllChannels();
        cmixer::ShutdownMixer();
        gDataSpec = savedDataSpec;
        ResetInputStates();
    }

    // Reaches the mixer source behind a channel, so tests can read the gain, step and state that
    // the game's calls led to.
    static cmixer::WavStream& EffectSource(int channel) { return GetEffectChannel(channel)->voice->source; }
    static cmixer::WavStream& MusicSource() { return GetMusicChannel()->voice->source; }

    FSSpec savedDataSpec{};
};

TEST_F(GameSound, ChannelsAreCreatedAtStartUp)
{
    EXPECT_EQ(GetNumEffectChannels(), MAX_EFFECT_CHANNELS);
    ASSERT_NE(GetMusicChannel(), nullptr);
    EXPECT_TRUE(MusicSource().GetInterpolation());
    EXPECT_FALSE(EffectSource(0).GetInterpolation());
    // The extra channel is the one for music.
    EXPECT_EQ(Mirel::Sound::GetChannelCount(), MAX_EFFECT_CHANNELS + 1);
}

TEST_F(GameSound, EffectPlaysItsFileAtVolumeAndNote)
{
    LoadAllSoundEffects();
    for (int n = 0; n < NUM_EFFECTS; n++)
        EXPECT_TRUE(IsSoundEffectLoaded(n)) << n;

    int16_t c = PlayEffect(kEffect_Roar);
    ASSERT_EQ(c, 0);
    // Gains are fixed point with 4096 as 1.0, so a volume is multiplied by 16: 255 * 16 = 4080.
    EXPECT_EQ(EffectSource(c).GetLeftGain(), 4080);  // volume 255 is gain 255/256
    EXPECT_EQ(EffectSource(c).GetStep(), 4096);
    // The ten extra frames show the end: frame 999 still sounds and frame 1000 is silent.
    auto out = Mix(kEffectFrames + 10);
    // The product is cut off, not rounded. Roar is effect 10 and holds 1100, and 1100 * 4080 /
    // 4096 = 1095.7 gives 1095.
    const int expected = (100 * (kEffect_Roar + 1) * 4080) >> 12;
    EXPECT_EQ(out[0], expected);
    EXPECT_EQ(out[2 * (kEffectFrames - 1)], expected);
    EXPECT_EQ(out[2 * kEffectFrames], 0);

    // Volume 128 is half gain, and note 72 is an octave above 60, which doubles the step from 4096
    // to 8192.
    c = PlayEffect_Parms(kEffect_Jump, 128, 72);
    EXPECT_EQ(EffectSource(c).GetLeftGain(), 2048);
    EXPECT_EQ(EffectSource(c).GetStep(), 8192);
}

TEST_F(GameSound, FullPoolDropsTheEffectAndInterruptsNothing)
{
    LoadAllSoundEffects();
    // Channels are handed out from 0 upwards, so effect i lands on channel i and the pool is full
    // after the loop.
    for (int i = 0; i < MAX_EFFECT_CHANNELS; i++)
        ASSERT_EQ(PlayEffect(int16_t(i)), i);
    Mix(100);
    EXPECT_EQ(PlayEffect(kEffect_Explode), -1);
    auto out = Mix(1);
    int sum = 0;
    for (int i = 0; i < MAX_EFFECT_CHANNELS; i++) {
        EXPECT_EQ(EffectSource(i).GetState(), cmixer::CM_STATE_PLAYING) << i;
        // Cut off per source before adding, as the mixer does: effect 0 adds 99, not 99.6.
        // Rounding the total instead would give a different sum.
        sum += (100 * (i + 1) * 4080) >> 12;
    }
    EXPECT_EQ(out[0], sum);  // frame 100 of every original effect, nothing restarted or replaced
}

TEST_F(GameSound, FinishedChannelIsReusedAndStopLeavesMinusOne)
{
    LoadAllSoundEffects();
    int16_t held = PlayEffect(kEffect_Blaster);
    ASSERT_EQ(held, 0);
    // One frame past the end, so the effect has finished and its channel is free again.
    Mix(kEffectFrames + 1);
    EXPECT_EQ(PlayEffect(kEffect_Jump), 0);  // the caller still holds 0; the channel is free

    int16_t none = -1;
    // The channel number is passed by address and comes back as -1, even when it was -1 already or
    // out of range.
    StopEffectChannel(&none);
    EXPECT_EQ(none, -1);
    int16_t outOfRange = 99;
    StopEffectChannel(&outOfRange);
    EXPECT_EQ(outOfRange, -1);
    // held is still 0 from the finished Blaster, but channel 0 now plays Jump, so it is Jump that
    // stops here. A caller that keeps an old number can cut off another effect.
    StopEffectChannel(&held);
    EXPECT_EQ(held, -1);
    EXPECT_EQ(EffectSource(0).GetState(), cmixer::CM_STATE_STOPPED);
}

TEST_F(GameSound, PauseAllSoundPausesEffectsAndMusic)
{
    LoadAllSoundEffects();
    int16_t c = PlayEffect(kEffect_Alarm);
    PlaySong(kSong_Title, true);
    PauseAllSound(true);
    EXPECT_EQ(EffectSource(c).GetState(), cmixer::CM_STATE_PAUSED);
    EXPECT_EQ(MusicSource().GetState(), cmixer::CM_STATE_PAUSED);
    // Channel 0 would be the answer if pausing had freed it.
    EXPECT_EQ(PlayEffect(kEffect_Alarm), 1);  // a paused channel is busy
    PauseAllSound(false);
    EXPECT_EQ(EffectSource(c).GetState(), cmixer::CM_STATE_PLAYING);
    EXPECT_EQ(MusicSource().GetState(), cmixer::CM_STATE_PLAYING);
}

TEST_F(GameSound, DistanceLoopsFollowTheNearestReport)
{
    LoadAllSoundEffects();
    struct Case {
        float bubbles, steam;
        int32_t bubblesGain, steamGain;  // left gain after the pass: volume / 256 * 4096
    };
    // Nearer is louder up to volume 255, which also holds at distance 0. Bubbles are silent at
    // 1600 and steam at 900. In the first row a bubble distance of 1000 gives volume 100, so gain
    // 1600.
    const Case cases[] = {
        {1000, 500, 100 * 16, 180 * 16}, {1600, 900, 0, 0},     {225, 375, 255 * 16, 255 * 16},
        {0, 0, 255 * 16, 255 * 16},      {kNoDistance, kNoDistance, 0, 0},
    };
    // Volume 1 is gain 16, which no row expects, so a matching gain must come from the update and
    // not from the start.
    gBubblesChannel = PlayEffect_Parms(kEffect_Bubbles, 1, 60);
    gSteamChannel = PlayEffect_Parms(kEffect_Steam, 1, 60);
    ASSERT_GE(gBubblesChannel, 0);
    ASSERT_GE(gSteamChannel, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bubbles << " / " << c.steam);
        gBubblesDistance = c.bubbles;
        gSteamDistance = c.steam;
        UpdateSoundEffects();
        EXPECT_EQ(EffectSource(gBubblesChannel).GetLeftGain(), c.bubblesGain);
        EXPECT_EQ(EffectSource(gSteamChannel).GetLeftGain(), c.steamGain);
        // The pass sets the distance back to far away once it is used, so the loop goes silent
        // unless a new distance is reported before the next pass.
        EXPECT_EQ(gBubblesDistance, 1000000.0f);
    }
    UpdateSoundEffects();  // no report since the last pass: silent
    EXPECT_EQ(EffectSource(gBubblesChannel).GetLeftGain(), 0);

    // Also resets the remembered loop channels; otherwise a later pass would change the volume of
    // whatever effect got those channels next.
    StopAllEffects();
    EXPECT_EQ(gBubblesChannel, -1);
    EXPECT_EQ(gSteamChannel, -1);
    EXPECT_EQ(gAmbientChannel, -1);
}

TEST_F(GameSound, AmbientToggle)
{
    LoadAllSoundEffects();
    PressNeed(kNeed_ToggleAmbient);
    // The press takes effect here, in the update, and not when the input is applied.
    UpdateSoundEffects();
    ASSERT_NE(gAmbientChannel, -1);
    // The ambient loop runs at volume 70.
    EXPECT_EQ(EffectSource(gAmbientChannel).GetLeftGain(), 70 * 16);
    ReleaseNeeds();
    PressNeed(kNeed_ToggleAmbient);
    UpdateSoundEffects();
    EXPECT_EQ(gAmbientChannel, -1);
    EXPECT_EQ(EffectSource(0).GetState(), cmixer::CM_STATE_STOPPED);

    ReleaseNeeds();
    // With the preference off, neither the direct start nor the toggle may bring the loop up.
    gGamePrefs.ambientSounds = 0;
    StartAmbientEffect();
    EXPECT_EQ(gAmbientChannel, -1);
    PressNeed(kNeed_ToggleAmbient);
    UpdateSoundEffects();
    EXPECT_EQ(gAmbientChannel, -1);
}

TEST_F(GameSound, MusicToggleWhileNothingPlaysStartsTheNextSongPaused)
{
    // With no song to pause, the toggle just sets the flag. PlaySong then obeys it: the song
    // counts as playing while its source is paused, and the next toggle lets it run.
    PressNeed(kNeed_ToggleMusic);
    UpdateSoundEffects();
    EXPECT_TRUE(gMusicPaused);
    ReleaseNeeds();

    PlaySong(kSong_Title, true);
    EXPECT_TRUE(gSongPlaying);
    EXPECT_EQ(MusicSource().GetState(), cmixer::CM_STATE_PAUSED);
    PressNeed(kNeed_ToggleMusic);
    UpdateSoundEffects();
    EXPECT_FALSE(gMusicPaused);
    EXPECT_EQ(MusicSource().GetState(), cmixer::CM_STATE_PLAYING);
}

TEST_F(GameSound, MoveObjectsRunsTheMaintenance)
{
    // The sound channels' start-up hooks the maintenance into the object manager's move
    // pass, which every screen runs: a toggle and a song ending are seen there.
    InitObjectManager();
    PressNeed(kNeed_ToggleMusic);
    MoveObjects();
    EXPECT_TRUE(gMusicPaused);
    ReleaseNeeds();

    PressNeed(kNeed_ToggleMusic);
    MoveObjects();
    EXPECT_FALSE(gMusicPaused);
    ReleaseNeeds();

    PlaySong(kSong_Title, false);
    ASSERT_TRUE(gSongPlaying);
    // Set by hand in place of mixing the song to its end.
    gSongEnded = true;
    MoveObjects();
    EXPECT_FALSE(gSongEnded);
    EXPECT_FALSE(gSongPlaying);  // not looping: the song is killed
    EXPECT_EQ(gCurrentSong, -1);
}

TEST_F(GameSound, PlaySongIgnoresTheSameSongAndDisabledMusic)
{
    PlaySong(kSong_Title, true);
    ASSERT_EQ(gCurrentSong, kSong_Title);
    // A restart would show in two ways: a new file number, or a position back at 0.
    const int16_t ref = gMusicFileRefNum;
    Mix(100);
    PlaySong(kSong_Title, true);  // already playing: not restarted
    EXPECT_EQ(gMusicFileRefNum, ref);
    EXPECT_GT(MusicSource().GetPosition(), 0.0);
    EXPECT_TRUE(MusicSource().GetLoop());

    KillSong();
    // With music off, PlaySong must return before it changes any state: no current song and no
    // open file.
    gGamePrefs.music = 0;
    PlaySong(kSong_Game, true);
    EXPECT_EQ(gCurrentSong, -1);
    EXPECT_FALSE(gSongPlaying);
    EXPECT_EQ(gMusicFileRefNum, kNoMusicFile);
}

TEST_F(GameSound, LoopingSongRestartsFromItsOpenFileWhenItEnds)
{
    PlaySong(kSong_Game, true);
    const int16_t ref = gMusicFileRefNum;
    Mix(kSongFrames / 2);
    // Raised halfway through the song, so that the low ramp values mixed below can come only from
    // a rewind, not from playback going on.
    gSongEnded = true;  // as the completion routine would
    UpdateSoundEffects();
    EXPECT_FALSE(gSongEnded);
    EXPECT_EQ(gCurrentSong, kSong_Game);
    EXPECT_EQ(gMusicFileRefNum, ref);
    EXPECT_EQ(MusicSource().GetState(), cmixer::CM_STATE_PLAYING);
    auto out = Mix(200);
    // Frame 100 holds 100, and 100 * 4080 / 4096 cut off gives 99.
    for (int f = 0; f < 200; f++)  // from the start again (a ramp, at gain 255/256)
        ASSERT_EQ(out[2 * f], (f * 4080) >> 12) << f;
}

TEST_F(GameSound, NonLoopingSongEndsAndIsKilled)
{
    PlaySong(kSong_Title, false);
    EXPECT_FALSE(MusicSource().GetLoop());
    Mix(kSongFrames + 100);
    // Mixing past the end only raises the flag. The song is killed and its file closed by the next
    // update, so both steps are needed.
    EXPECT_TRUE(gSongEnded);
    UpdateSoundEffects();
    EXPECT_FALSE(gSongPlaying);
    EXPECT_EQ(gCurrentSong, -1);
    EXPECT_EQ(gMusicFileRefNum, kNoMusicFile);
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

TEST_F(GameSound, KillSongWithNoSongOnlyResetsTheCurrentSong)
{
    // Set without starting a song, so there is no open file for KillSong to close; an attempt that
    // failed would show up as a message box.
    gCurrentSong = kSong_Intro;
    KillSong();
    EXPECT_EQ(gCurrentSong, -1);
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

TEST_F(GameSound, SongFailuresAreFatal)
{
    // 3 is not a song number. Fatal errors show a message box and then throw QuitRequest, which a
    // test can catch.
    EXPECT_THROW(PlaySong(3, true), Mirel::QuitRequest);
    ASSERT_FALSE(TestSupport::MessageBoxes().empty());
    EXPECT_EQ(TestSupport::MessageBoxes().front().text, "PlaySong: unknown song #");

    // The checks read the oldest message, so earlier ones have to be cleared first.
    TestSupport::ClearMessageBoxes();
    EXPECT_THROW(PlaySong(kSong_Intro, false), Mirel::QuitRequest);  // no Song_Quarvo.aiff
    ASSERT_FALSE(TestSupport::MessageBoxes().empty());
    EXPECT_EQ(TestSupport::MessageBoxes().front().text, "PlaySong: Couldnt Open Music AIFF File.\nFILE NOT FOUND.");
    // A failed open must not leave a file number behind, or KillSong in TearDown would try to
    // close it.
    EXPECT_EQ(gMusicFileRefNum, kNoMusicFile);
}

TEST_F(GameSound, MissingEffectFileIsAnAssertionNamingThePath)
{
    // Holds Skeletons but no Audio folder, so the data folder resolves and the lookup fails at the
    // effect file.
    fs::path empty = Root() / "EmptyData";
    fs::create_directories(empty / "Skeletons");
    gDataSpec = Mirel::Files::HostPathToFSSpec(empty / "Skeletons");
    EXPECT_THROW(LoadSoundEffect(kEffect_Crystal), Mirel::QuitRequest);
    ASSERT_FALSE(TestSupport::MessageBoxes().empty());
    // Compared as a whole, including the function name and the number after it, so a change to
    // either in the sound module has to be repeated here.
    EXPECT_EQ(TestSupport::MessageBoxes().front().text, ":Audio:SoundBank:Crystal.aiff\nLoadSoundEffect:154");

    TestSupport::ClearMessageBoxes();
    // NUM_EFFECTS is the first number past the valid range.
    EXPECT_THROW(LoadSoundEffect(NUM_EFFECTS), Mirel::QuitRequest);
    EXPECT_EQ(TestSupport::MessageBoxes().front().text, "illegal effect number\nLoadSoundEffect:143");
    TestSupport::ClearMessageBoxes();
    // The load above failed, so the effect is still not loaded when it is played.
    EXPECT_THROW(PlayEffect(kEffect_Crystal), Mirel::QuitRequest);
    EXPECT_EQ(TestSupport::MessageBoxes().front().text, "effect wasn't loaded!\nPlayEffect_Parms:491");
}

TEST_F(GameSound, TeardownIsSafeBeforeAnythingIsLoaded)
{
    // TearDown makes the same three calls again, so they also have to work twice in a row.
    StopAllEffects();
    KillSong();
    DisposeAllSoundEffects();
    // Channel -1 means no channel and is ignored by both setters.
    SetEffectChannelVolume(-1, 10);
    SetEffectChannelRate(-1, 0x10000);
    EXPECT_TRUE(TestSupport::MessageBoxes().empty());
}

}  // namespace
