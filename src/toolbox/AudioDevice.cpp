/*
 * Connects the mixer to an SDL output device. InitAudio opens the device and starts playback,
 * after which SDL calls MixerCallback from its own thread whenever it needs samples. ShutdownAudio
 * undoes this and also copes with a device that was never opened.
 */
#include "toolbox/cmixer.h"

#include <SDL.h>

#include <stdexcept>

namespace {

SDL_AudioDeviceID gAudioDevice = 0;

// SDL's audio thread: len bytes of signed 16-bit stereo to fill.
void MixerCallback(void* /*userData*/, Uint8* stream, int len)
{
    // The mixer counts 16-bit samples, not bytes: 4096 bytes are 2048 samples, or 1024 stereo
    // frames.
    cmixer::MixInto(reinterpret_cast<int16_t*>(stream), len / 2);
}

}  // namespace

void InitAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO))
        throw std::runtime_error("SDL audio subsystem already inited");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error("couldn't init SDL audio subsystem");

    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = MixerCallback;
    SDL_AudioSpec have{};
    gAudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (gAudioDevice == 0) {
        // Copied before the subsystem is shut down, which could change SDL's error text.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error(error);
    }

    // SDL may grant another rate than 44100, so the mixer takes the actual one. The device opens
    // paused, so no callback runs before the mixer is ready.
    cmixer::InitMixer(have.freq);
    SDL_PauseAudioDevice(gAudioDevice, 0);
}

void ShutdownAudio()
{
    if (gAudioDevice != 0) {
        // Closing the device first ends the callbacks, so none can run into a mixer being shut
        // down.
        SDL_CloseAudioDevice(gAudioDevice);
        gAudioDevice = 0;
    }
    cmixer::ShutdownMixer();
    if (SDL_WasInit(SDL_INIT_AUDIO))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
