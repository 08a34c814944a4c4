/*
 * Streams one song at a time from an open file through the music channel. PlaySong stops the
 * previous song, opens the new file, resets volume and rate and starts the play; KillSong stops it
 * and closes the file. The completion routine runs on the audio thread and only raises gSongEnded,
 * so that flag and gSongPlaying are atomic.
 */
#include "audio/SoundInternal.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "toolbox/Files.h"

#include <cstdio>

int16_t gMusicFileRefNum = kNoMusicFile;
std::atomic<bool> gSongPlaying{false};
std::atomic<bool> gSongEnded{false};
bool gMusicPaused = false;
int16_t gCurrentSong = -1;

namespace {

bool gSongLoop = false;

bool SendMusicCommand(uint16_t cmd, int16_t param1, intptr_t param2)
{
    SndCommand command{cmd, param1, param2};
    return SndDoImmediate(GetMusicChannel(), &command) == noErr;
}

}  // namespace

// Audio thread, mixer lock held: only records the event.
void SongCompletionProc(SndChannelPtr /*chan*/)
{
    if (gSongPlaying)
        gSongEnded = true;
}

void PlaySong(int16_t songNum, bool loopFlag)
{
    // Asking again for the current song changes nothing: it neither restarts nor takes the new
    // loop flag.
    if (!gGamePrefs.music || songNum == gCurrentSong)
        return;

    // With -1 while a song is current, this block is skipped and the file already open is played
    // again.
    if (songNum != -1) {
        gCurrentSong = songNum;
        gSongEnded = false;
        gSongLoop = loopFlag;

        // Must come before the open below, because it closes the file in gMusicFileRefNum. It also
        // sets gCurrentSong to -1, hence the second assignment further down.
        KillSong();
        UpdateSoundEffects();

        const char* path;
        switch (songNum) {
        case kSong_Game:
            path = ":Audio:GameSong.aiff";
            break;
        case kSong_Title:
            path = ":Audio:TitleSong.aiff";
            break;
        case kSong_Intro:
            path = ":Audio:Song_Quarvo.aiff";
            break;
        default:
            DoFatalAlert("PlaySong: unknown song #");
        }

        FSSpec spec;
        OSErr err = FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec);
        if (err == noErr)
            err = FSpOpenDF(&spec, fsRdPerm, &gMusicFileRefNum);
        if (err != noErr) {
            gMusicFileRefNum = kNoMusicFile;
            char number[32];
            std::snprintf(number, sizeof number, "%d", err);
            DoFatalAlert2("PlaySong: Couldnt Open Music AIFF File.", err == fnfErr ? "FILE NOT FOUND." : number);
        }

        gCurrentSong = songNum;

        // The channel keeps its settings between songs, so start from full volume and a
        // fixed-point rate of 1.0.
        if (!SendMusicCommand(ampCmd, 255, 0) || !SendMusicCommand(rateCmd, 0, 0x10000))
            DoFatalAlert("PlaySong: SndDoImmediate failed");
    }

    OSErr err = SndStartFilePlay(GetMusicChannel(), gMusicFileRefNum, 0, 0, nullptr, nullptr, SongCompletionProc,
                                 true);
    if (err != noErr) {
        FSClose(gMusicFileRefNum);
        gMusicFileRefNum = kNoMusicFile;
        DoAlert("PlaySong: SndStartFilePlay failed!");
        ShowSystemErr(err);
    }

    gSongPlaying = true;
    // A song chosen while the music is paused is started and then held at once.
    if (gMusicPaused)
        SndPauseFilePlay(GetMusicChannel());

    if (!SendMusicCommand(loopExtCmd, loopFlag ? 1 : 0, 0))
        DoFatalAlert("PlaySong: SndDoImmediate (mirel loop extension) failed!");
}

void KillSong()
{
    // Reset before the early return, so that the same song can be requested again even if nothing
    // was playing.
    gCurrentSong = -1;
    if (!gSongPlaying)
        return;

    // Cleared before the stop, so that a completion call caused by stopping is not recorded as a
    // song that ended.
    gSongPlaying = false;
    SndStopFilePlay(GetMusicChannel(), true);

    if (gMusicFileRefNum == kNoMusicFile) {
        DoAlert("KillSong: gMusicFileRefNum == 0x0ded");
    } else {
        OSErr err = FSClose(gMusicFileRefNum);
        if (err != noErr) {
            DoAlert("KillSong: FSClose failed!");
            ShowSystemErr_NonFatal(err);
        }
    }
    gMusicFileRefNum = kNoMusicFile;
}

// The maintenance pass restarts a looping song from the file it still holds open.
bool IsSongLooping()
{
    return gSongLoop;
}
