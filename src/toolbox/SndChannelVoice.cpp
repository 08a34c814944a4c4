/*
 * Turns a sound description into playback on a voice's mixer source. SetVoiceSound clears the
 * source, decodes, copies or borrows the samples, and then has ApplyParameters push the voice's
 * stored settings before playback starts. ReadSoundHeader supplies the description for headers
 * known only by address. The voice keeps its settings across sounds, apart from the base note,
 * which comes from each new sound.
 */
#include "toolbox/SndChannelVoice.h"

#include "toolbox/Codec.h"
#include "toolbox/NoteTable.h"
#include "toolbox/SoundHeaderParse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>

namespace Mirel::Sound {

namespace {

constexpr double kMaxVoiceGain = 2.5;

int32_t CheckedSampleRate(double rate)
{
    // NaN, infinities and values beyond int32_t are refused because converting them to an integer
    // is undefined. A fraction is dropped: 22254.5 becomes 22254.
    if (!std::isfinite(rate) || rate < 1.0 || rate > double(INT32_MAX))
        throw std::runtime_error("unsupported sound sample rate");
    return int32_t(rate);
}

}  // namespace

void ApplyParameters(ChannelVoice& voice, unsigned flags)
{
    cmixer::WavStream& src = voice.source;
    if (flags & kApplyVolume) {
        // The limit is written back, so the voice itself never keeps a gain above what was applied
        // here.
        voice.gain = std::min(voice.gain, kMaxVoiceGain);
        src.SetPan(voice.pan);
        src.SetGain(voice.gain);
    }
    if (flags & kApplyPitch) {
        // Pitch is a ratio to the recorded note: a playback note of twice the base frequency with
        // pitchMult 1.5 gives 3.
        double pitch = GetNoteFrequency(voice.playbackNote) * voice.pitchMult / GetNoteFrequency(voice.baseNote);
        src.SetPitch(pitch);
    }
    if (flags & kApplyLoop)
        src.SetLoop(voice.loop);
    if (flags & kApplyInterpolation)
        src.SetInterpolation(voice.interpolate);
}

void ResetVoiceSource(ChannelVoice& voice)
{
    cmixer::WithLock([&voice] {
        voice.source.Reset();
        voice.source.ClearData();
    });
}

void ReadSoundHeader(const void* soundHeader, SoundInfo* info)
{
    // The internal form's record is longer than any classic header, so it is read
    // with its own size.
    const char* header = static_cast<const char*>(soundHeader);
    if (std::memcmp(header, "MIRL", 4) == 0)
        ParseSoundHeader(header, 4 + sizeof(SoundInfo), info);
    else
        GetSoundInfo(soundHeader, info);
}

void SetVoiceSound(ChannelVoice& voice, const SoundInfo& info, bool copy, std::function<void()> onComplete)
{
    cmixer::WavStream& src = voice.source;
    // The old sound goes first, so a description refused below leaves the voice cleared.
    ResetVoiceSource(voice);

    if (info.compressedLength < 0 || info.decompressedLength < 0)
        throw std::runtime_error("negative sound data length");
    const int32_t rate = CheckedSampleRate(info.sampleRate);
    const auto* data = reinterpret_cast<const uint8_t*>(info.dataStart);

    if (info.isCompressed) {
        auto codec = GetCodec(info.compressionType);
        // Check the sizes before allocating: a corrupt packet count must not make us
        // reserve gigabytes for a decode that would fail anyway.
        const int64_t packetBytes = int64_t(codec->BytesPerPacket()) * std::max<int16_t>(info.nChannels, 1);
        const int64_t packets = info.compressedLength / packetBytes;
        if (info.compressedLength % packetBytes != 0 ||
            int64_t(info.decompressedLength) !=
                packets * codec->SamplesPerPacket() * std::max<int16_t>(info.nChannels, 1) * 2)
            throw std::runtime_error("compressed sound length does not match its packet count");
        uint8_t* out = src.ResizeOwnedData(size_t(info.decompressedLength));
        codec->Decode(info.nChannels, std::span<const uint8_t>(data, size_t(info.compressedLength)),
                      std::span<uint8_t>(out, size_t(info.decompressedLength)));
        src.Init(rate, 16, info.nChannels, false, out, size_t(info.decompressedLength));
    } else if (copy) {
        uint8_t* out = src.ResizeOwnedData(size_t(info.compressedLength));
        if (info.compressedLength > 0)
            std::memcpy(out, data, size_t(info.compressedLength));
        src.Init(rate, info.codecBitDepth, info.nChannels, info.bigEndian, out, size_t(info.compressedLength));
    } else {
        src.Init(rate, info.codecBitDepth, info.nChannels, info.bigEndian, data, size_t(info.compressedLength));
    }

    // Must precede ApplyParameters, which divides by this note's frequency.
    voice.baseNote = info.baseNote;

    // The subtraction is done in 64 bits so that extreme values cannot overflow. A span of 0 or 1
    // means no loop.
    if (int64_t(info.loopEnd) - int64_t(info.loopStart) > 1) {
        src.SetLoop(true);
        if (info.loopStart >= 0 && info.loopStart < src.GetFrameCount())
            src.SetLoopStartFrame(info.loopStart);
    }

    // kApplyLoop is left out because it would overwrite the loop just taken from the sound with
    // voice.loop.
    ApplyParameters(voice, kApplyVolume | kApplyPitch | kApplyInterpolation);
    if (onComplete)
        src.SetOnComplete(std::move(onComplete));
    src.Play();
}

}  // namespace Mirel::Sound
