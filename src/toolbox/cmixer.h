// Software mixer under the Sound Manager: playing sources mixed in 12-bit fixed point
// into one signed 16-bit stereo stream for SDL's audio device.
//
// Threads: the audio callback (MixInto, Source::Process, FillBuffer, onComplete) runs
// on SDL's audio thread; every other call comes from the main thread. The mixer's one
// lock guards the source list and the resets; single-word parameters are atomics that
// the audio thread may pick up one chunk late.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace cmixer {

constexpr int FX_BITS = 12;
constexpr int32_t FX_UNIT = 1 << FX_BITS;
constexpr int32_t FX_MASK = FX_UNIT - 1;
constexpr int BUFFER_SIZE = 512;  // ring of 256 interleaved stereo frames
constexpr int BUFFER_MASK = BUFFER_SIZE - 1;
constexpr int MIX_CHUNK = 512;    // interleaved samples mixed per pass

enum : int32_t {
    CM_STATE_STOPPED = 0,
    CM_STATE_PLAYING = 1,
    CM_STATE_PAUSED = 2,
};

class Source {
public:
    Source();
    virtual void Rewind() = 0;
    virtual void ClearData() = 0;
    virtual void FillBuffer(int16_t* buffer, int length) = 0;
    virtual ~Source();

    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    void Play();
    void Pause();
    void TogglePause();
    void Stop();
    void RemoveFromMixer();
    void SetGain(double newGain);
    void SetPan(double newPan);
    void SetPitch(double pitch);
    void SetLoop(bool loop);
    void SetInterpolation(bool on);
    // Sets the completion routine under the lock, so that it never changes while
    // the audio thread may be calling it.
    void SetOnComplete(std::function<void()> routine);
    int GetState() const { return state.load(std::memory_order_relaxed); }
    double GetLength() const;
    double GetPosition() const;
    void Reset();

    // Audio thread, under the lock: mixes len interleaved samples into the
    // accumulator.
    void Process(int len);

    // Read-only views for callers and tests.
    int32_t GetStep() const { return step.load(std::memory_order_relaxed); }
    int32_t GetLeftGain() const { return leftGain.load(std::memory_order_relaxed); }
    int32_t GetRightGain() const { return rightGain.load(std::memory_order_relaxed); }
    bool GetLoop() const { return looping.load(std::memory_order_relaxed); }
    bool GetInterpolation() const { return interpolate.load(std::memory_order_relaxed); }
    bool IsInMixer() const { return inMixer.load(std::memory_order_relaxed); }
    int32_t GetFrameCount() const { return frameCount; }
    int32_t GetSampleRate() const { return sampleRate; }
    int32_t GetLoopStartFrame() const { return loopStartFrame; }
    void SetLoopStartFrame(int32_t frame) { loopStartFrame = frame; }

protected:
    friend struct MixerAccess;
    void RecalcGains();

    int16_t ring[BUFFER_SIZE] = {};
    int32_t sampleRate = 0;
    int32_t frameCount = 0;
    int32_t loopStartFrame = 0;
    int32_t endFrame = 0;
    std::atomic<int32_t> state{CM_STATE_STOPPED};
    std::atomic<int64_t> position{0};
    std::atomic<int32_t> leftGain{0};
    std::atomic<int32_t> rightGain{0};
    std::atomic<int32_t> step{0};
    int32_t fillMark = 0;
    std::atomic<bool> looping{false};
    std::atomic<bool> rewindPending{false};
    std::atomic<bool> inMixer{false};
    std::atomic<bool> interpolate{false};
    double gain = 0;  // main thread only; the audio thread reads leftGain/rightGain
    double pan = 0;
    std::function<void()> onComplete;
};

// Raw PCM in memory: 8-bit unsigned or 16-bit signed, mono or stereo.
class WavStream : public Source {
public:
    WavStream() = default;
    ~WavStream() override = default;

    // Sets the source up to play the given bytes (which must outlive playback, or lie
    // in the stream's own buffer). Throws on a format the mixer cannot play.
    void Init(int32_t rate, int32_t bitDepth, int32_t nChannels, bool isBigEndian, const uint8_t* data,
              size_t length);

    void Rewind() override;
    void ClearData() override;
    void FillBuffer(int16_t* buffer, int length) override;

    // Storage for decoded or copied PCM. Emptying keeps the storage and its bytes,
    // so that data placed here just before Init stays valid through Init.
    uint8_t* ResizeOwnedData(size_t length);
    size_t GetOwnedDataSize() const { return ownedSize; }

private:
    int32_t bitDepth = 0;
    int32_t channels = 0;
    bool bigEndian = false;
    int32_t cursor = 0;
    const uint8_t* samples = nullptr;
    size_t samplesLength = 0;
    std::unique_ptr<uint8_t[]> ownedData;
    size_t ownedSize = 0;
    size_t ownedCapacity = 0;
};

// Mixer state without a device: the lock, the rate and the master gain of 0.5.
// InitAudio calls it; tests may call it directly and pull samples with MixInto.
void InitMixer(int32_t sampleRate);
void ShutdownMixer();
int32_t GetMixerSampleRate();

// Mixes n interleaved signed 16-bit samples of every playing source into dst.
void MixInto(int16_t* dst, int n);

void SetMasterGain(double gain);
double GetMasterGain();

// Runs fn with the mixer lock held (the resets of the Sound Manager take it).
void WithLock(const std::function<void()>& fn);

// Number of entries currently in the mixer's source list.
size_t GetSourceCount();

}  // namespace cmixer

// SDL's audio device: 44100 Hz, signed 16-bit, stereo, 1024 frames; only the
// frequency may differ. Throws std::runtime_error on failure.
void InitAudio();
void ShutdownAudio();
