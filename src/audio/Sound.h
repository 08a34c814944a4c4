// The game's sound: 23 effects loaded once from the data folder, a pool of effect
// channels handed out on demand, one music channel streaming a song file, and the
// per-frame maintenance of toggles, song endings and distance-controlled loops.
#pragma once

#include "toolbox/SoundManager.h"

#include <atomic>
#include <cstdint>

enum : int16_t {
    kEffect_HeatSeek,
    kEffect_Blaster,
    kEffect_Select,
    kEffect_Explode,
    kEffect_POWPickup,
    kEffect_Crunch,
    kEffect_Alarm,
    kEffect_EnemyDie,
    kEffect_JetLoop,
    kEffect_Jump,
    kEffect_Roar,
    kEffect_Footstep,
    kEffect_DiloAttack,
    kEffect_WingFlap,
    kEffect_Portal,
    kEffect_Bubbles,
    kEffect_Crystal,
    kEffect_Steam,
    kEffect_RockSlam,
    kEffect_Ambient,
    kEffect_Shield,
    kEffect_Sonic,
    kEffect_MenuChange,
    NUM_EFFECTS
};

enum : int16_t {
    kSong_Game,
    kSong_Title,
    kSong_Intro,
};

constexpr int MAX_EFFECT_CHANNELS = 14;
constexpr int16_t kNoMusicFile = 0x0DED;  // gMusicFileRefNum when no song file is open
constexpr float kNoDistance = 10000000.0f;

// Songs and their end, shared with the audio thread's completion routine.
extern int16_t gMusicFileRefNum;
extern std::atomic<bool> gSongPlaying;
extern std::atomic<bool> gSongEnded;
extern bool gMusicPaused;
extern int16_t gCurrentSong;

// Loops kept by the maintenance pass; -1 when not playing. Lava pools and steam
// vents lower the distances to their distance from the player every frame.
extern int16_t gAmbientChannel;
extern int16_t gBubblesChannel;
extern int16_t gSteamChannel;
extern float gBubblesDistance;
extern float gSteamDistance;

void InitSoundChannels();
int GetNumEffectChannels();
SndChannelPtr GetEffectChannel(int channel);
SndChannelPtr GetMusicChannel();

void LoadAllSoundEffects();
void LoadSoundEffect(int effectNum);
void DisposeSoundEffect(int effectNum);
void DisposeAllSoundEffects();
bool IsSoundEffectLoaded(int effectNum);
// File name of an effect in the sound bank, without ".aiff"; null for no effect.
const char* GetEffectName(int effectNum);

// Effect channel number, or -1 when every channel is busy or a command failed.
int16_t PlayEffect(int16_t effectNum);
int16_t PlayEffect_Parms(int16_t effectNum, uint32_t volume, uint32_t note);
void StopEffectChannel(int16_t* channel);
void StopAllEffects();
void SetEffectChannelRate(int16_t channel, uint32_t rate);
void SetEffectChannelVolume(int16_t channel, uint32_t volume);
void PauseAllSound(bool pause);

void PlaySong(int16_t songNum, bool loopFlag);
void KillSong();
void SongCompletionProc(SndChannelPtr chan);

void StartAmbientEffect();
void UpdateSoundEffects();
