#include "toolbox/SoundManager.h"

#include "toolbox/Files.h"
#include "toolbox/Memory.h"
#include "toolbox/SndChannelVoice.h"

#include <SDL.h>

using namespace Mirel::Sound;

OSErr SndStartFilePlay(SndChannelPtr chan, int16_t fRefNum, int16_t resNum, int32_t /*bufferSize*/,
                       void* /*theBuffer*/, AudioSelectionPtr theSelection, FilePlayCompletionProcPtr theCompletion,
                       Boolean async)
{
    if (resNum != 0)
        return unimpErr;
    if (!chan || !chan->voice)
        return async ? badChannel : unimpErr;
    if (theSelection)
        return unimpErr;

    // The whole file is played: read it from its start, also when the same open file
    // is started again after it has been read once.
    OSErr posErr = SetFPos(fRefNum, fsFromStart, 0);
    if (posErr != noErr)
        return posErr;
    Handle sound = LoadAudioFileIntoHandle(fRefNum);
    if (!sound)
        return badFileFormat;

    ChannelVoice& voice = *chan->voice;
    std::function<void()> onComplete;
    if (theCompletion)
        onComplete = [theCompletion, chan] { theCompletion(chan); };

    try {
        // Read through the handle, so that the header and its data are checked to lie
        // inside it.
        SoundInfo info;
        GetSoundInfoFromHandle(sound, &info);
        SetVoiceSound(voice, info, true, std::move(onComplete));
    } catch (...) {
        DisposeHandle(sound);
        throw;
    }
    DisposeHandle(sound);

    voice.source.Play();

    if (async)
        return noErr;

    while (voice.source.GetState() != cmixer::CM_STATE_STOPPED)
        SDL_Delay(100);
    ResetVoiceSource(voice);
    return noErr;
}
