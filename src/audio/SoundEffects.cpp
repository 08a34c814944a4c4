/*
 * Keeps a handle and a sound header offset for each effect, and plays an effect by pointing a free
 * channel at that header. A null handle means not loaded, and playing such an effect is an
 * assertion failure, so loading comes first. Loading or disposing of the whole set first stops the
 * effect channels, because they have been given addresses inside the handles' memory.
 */
#include "audio/SoundInternal.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "toolbox/Files.h"
#include "toolbox/Memory.h"

#include <cstdio>

namespace {

// Indexed by the kEffect_ values, so the order must match that enum; each name is also the file
// name in the sound bank.
constexpr const char* kEffectNames[NUM_EFFECTS] = {
    "HeatSeek", "Blaster",    "Select",   "Explode",  "POWPickup", "Crunch", "Alarm",  "EnemyDie",
    "JetLoop",  "Jump",       "Roar",     "Footstep", "DiloAttack", "WingFlap", "Portal", "Bubbles",
    "Crystal",  "Steam",      "RockSlam", "Ambient",  "Shield",    "Sonic",  "MenuChange",
};

Handle gEffectHandles[NUM_EFFECTS];
int32_t gEffectHeaderOffsets[NUM_EFFECTS];

bool IsLegalEffect(int effectNum)
{
    return effectNum >= 0 && effectNum < NUM_EFFECTS;
}

bool Send(SndChannelPtr chan, uint16_t cmd, int16_t param1, intptr_t param2)
{
    SndCommand command{cmd, param1, param2};
    return SndDoImmediate(chan, &command) == noErr;
}

}  // namespace

// Only resets the entries; unlike DisposeSoundEffect it does not dispose of the handles.
void ClearSoundEffectTable()
{
    for (int i = 0; i < NUM_EFFECTS; i++) {
        gEffectHandles[i] = nullptr;
        gEffectHeaderOffsets[i] = 0;
    }
}

const char* GetEffectName(int effectNum)
{
    return IsLegalEffect(effectNum) ? kEffectNames[effectNum] : nullptr;
}

bool IsSoundEffectLoaded(int effectNum)
{
    return IsLegalEffect(effectNum) && gEffectHandles[effectNum] != nullptr;
}

void LoadSoundEffect(int effectNum)
{
    if (!IsLegalEffect(effectNum))
        DoAssert("illegal effect number", "LoadSoundEffect", 143);
    // An effect already loaded is kept, so loading the whole set again only fills the gaps.
    if (gEffectHandles[effectNum])
        return;

    char path[256];
    std::snprintf(path, sizeof path, ":Audio:SoundBank:%s.aiff", kEffectNames[effectNum]);

    FSSpec spec;
    if (FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec) != noErr)
        DoAssert(path, "LoadSoundEffect", 154);
    int16_t refNum;
    if (FSpOpenDF(&spec, fsRdPerm, &refNum) != noErr)
        DoAssert(path, "LoadSoundEffect", 157);

    Handle sound;
    // The file is closed on both ways out: here before the exception goes on, and below after a
    // normal return.
    try {
        sound = LoadAudioFileIntoHandle(refNum);
    } catch (...) {
        FSClose(refNum);
        throw;
    }
    FSClose(refNum);
    if (!sound)
        DoAssert(path, "LoadSoundEffect", 160);

    gEffectHandles[effectNum] = sound;
    // The offset has to be found before the preparation, which receives both table entries by
    // address.
    GetSoundHeaderOffset(sound, &gEffectHeaderOffsets[effectNum]);
    PrepareSoundHandle(&gEffectHandles[effectNum], &gEffectHeaderOffsets[effectNum]);
}

void LoadAllSoundEffects()
{
    StopAllEffects();
    for (int i = 0; i < NUM_EFFECTS; i++)
        LoadSoundEffect(i);
}

void DisposeSoundEffect(int effectNum)
{
    if (!IsLegalEffect(effectNum))
        DoAssert("illegal effect number", "DisposeSoundEffect", 178);
    if (gEffectHandles[effectNum]) {
        DisposeHandle(gEffectHandles[effectNum]);
        gEffectHandles[effectNum] = nullptr;
        gEffectHeaderOffsets[effectNum] = 0;
    }
}

void DisposeAllSoundEffects()
{
    StopAllEffects();
    for (int i = 0; i < NUM_EFFECTS; i++)
        DisposeSoundEffect(i);
}

int16_t PlayEffect(int16_t effectNum)
{
    // Full volume and note 60, which is middle C.
    return PlayEffect_Parms(effectNum, 255, 60);
}

int16_t PlayEffect_Parms(int16_t effectNum, uint32_t volume, uint32_t note)
{
    if (!IsLegalEffect(effectNum))
        DoAssert("illegal effect number", "PlayEffect_Parms", 490);
    if (!gEffectHandles[effectNum])
        DoAssert("effect wasn't loaded!", "PlayEffect_Parms", 491);

    // A playing effect is never cut off for a new one: with every channel busy, the new effect is
    // dropped.
    const int16_t c = FindFreeEffectChannel();
    if (c < 0)
        return -1;
    SndChannelPtr chan = GetEffectChannel(c);

    // Worked out for each play from the handle's current block: a block at address 1000 with
    // offset 20 gives 1020.
    const intptr_t header = reinterpret_cast<intptr_t>(*gEffectHandles[effectNum] + gEffectHeaderOffsets[effectNum]);
    if (!Send(chan, flushCmd, 0, 0) || !Send(chan, quietCmd, 0, 0) || !Send(chan, bufferCmd, 0, header))
        return -1;
    // Only the low byte counts, so 255 is full volume but 256 becomes 0. Volume and rate are set
    // anew because the channel may still hold those of its previous effect.
    Send(chan, ampCmd, int16_t(volume & 0xFF), 0);
    Send(chan, rateCmd, 0, 0x10000);
    if (!Send(chan, freqCmd, 0, intptr_t(note)))
        return -1;
    return c;
}
