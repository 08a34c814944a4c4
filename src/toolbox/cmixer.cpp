/*
 * Keeps a list of playing sources and, for each chunk MixInto asks for, has them add their samples
 * to one shared 32-bit accumulator, which is then scaled by the master gain and clamped to 16
 * bits. Play and RemoveFromMixer edit the list under the lock, while most other controls store
 * atomics that the next Process call reads. Process pulls PCM through FillBuffer into the source's
 * ring, half a ring at a time, and walks it with a 12-bit fixed-point position. Set gain, pan,
 * pitch, looping and completion after WavStream::Init, which resets them.
 */
#include "toolbox/cmixer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace cmixer {

// The mixing pass drops finished sources from the list itself.
struct MixerAccess {
    static void LeaveMixer(Source* src) { src->inMixer = false; }
};

namespace {

struct Mixer {
    SDL_mutex* lock = nullptr;
    std::vector<Source*> sources;
    int32_t accumulator[MIX_CHUNK] = {};
    std::atomic<int32_t> sampleRate{44100};
    std::atomic<int32_t> masterGain{FX_UNIT / 2};
};

Mixer gMixer;

// Locks the mixer for a scope. Before InitMixer there is no audio thread, so the
// missing lock guards nothing.
class MixerLock {
public:
    // SDL mutexes are recursive, so code that already holds the lock, such as a function run by
    // WithLock or a completion routine, can call methods that lock again.
    MixerLock()
    {
        if (gMixer.lock)
            SDL_LockMutex(gMixer.lock);
    }
    ~MixerLock()
    {
        if (gMixer.lock)
            SDL_UnlockMutex(gMixer.lock);
    }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;
};

void MixChunk(int16_t* dst, int n)
{
    std::fill_n(gMixer.accumulator, n, 0);
    {
        MixerLock guard;
        auto& list = gMixer.sources;
        for (size_t i = 0; i < list.size();) {
            Source* src = list[i];
            src->Process(n);
            // The state is read after Process, so a source that ends in this chunk leaves at once,
            // while one restarted by its completion routine stays. An erase moves the next source
            // to index i, so i advances only when nothing was removed.
            if (src->GetState() != CM_STATE_PLAYING) {
                MixerAccess::LeaveMixer(src);
                list.erase(list.begin() + ptrdiff_t(i));
            } else {
                ++i;
            }
        }
    }
    // 64-bit product: a large master gain times a busy accumulator must saturate,
    // not overflow.
    const int64_t master = gMixer.masterGain.load(std::memory_order_relaxed);
    for (int i = 0; i < n; i++) {
        int64_t v = (master * gMixer.accumulator[i]) >> FX_BITS;
        dst[i] = int16_t(std::clamp<int64_t>(v, -32768, 32767));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Source

Source::Source() = default;

Source::~Source()
{
    if (inMixer.load())
        std::fputs("Source wasn't removed from mixer prior to destruction!\n", stderr);
}

void Source::Play()
{
    if (frameCount == 0)
        return;
    MixerLock guard;
    state = CM_STATE_PLAYING;
    // A paused or stopped source stays listed until the next pass drops it. A second entry would
    // mix it twice and advance its position twice per chunk.
    if (!inMixer) {
        inMixer = true;
        gMixer.sources.push_back(this);
    }
}

void Source::Pause()
{
    state = CM_STATE_PAUSED;
}

void Source::TogglePause()
{
    int s = state;
    if (s == CM_STATE_PAUSED)
        Play();
    else if (s == CM_STATE_PLAYING)
        Pause();
}

void Source::Stop()
{
    state = CM_STATE_STOPPED;
    // The rewind itself waits for Process, so the stream cursor and fill mark are not moved under
    // a running mix. Until then GetPosition still gives the old place.
    rewindPending = true;
}

void Source::RemoveFromMixer()
{
    // Waiting for the lock means that no pass is still using the source once this returns.
    MixerLock guard;
    if (inMixer) {
        auto& list = gMixer.sources;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        inMixer = false;
    }
}

void Source::RecalcGains()
{
    // Panning only lowers the far side: gain 1 and pan 0.5 give 2048 on the left and 4096 on the
    // right.
    double l = gain * (pan <= 0 ? 1.0 : 1.0 - pan);
    double r = gain * (pan >= 0 ? 1.0 : 1.0 + pan);
    leftGain = int32_t(l * FX_UNIT);
    rightGain = int32_t(r * FX_UNIT);
}

void Source::SetGain(double newGain)
{
    gain = newGain;
    RecalcGains();
}

void Source::SetPan(double newPan)
{
    pan = std::clamp(newPan, -1.0, 1.0);
    RecalcGains();
}

void Source::SetPitch(double pitch)
{
    int32_t newStep;
    if (pitch > 0) {
        // Source frames per output frame: 22050 Hz into a 44100 Hz mixer at pitch 1 gives 0.5 *
        // 4096 = 2048. It needs the rate that Init stores.
        double s = double(sampleRate) / double(gMixer.sampleRate.load()) * pitch * FX_UNIT;
        // A step of 0 would never advance (and divides the chunk length); a huge
        // one would not fit the word.
        newStep = int32_t(std::clamp(s, 1.0, double(INT32_MAX)));
    } else {
        newStep = 4;
    }
    step = newStep;
}

void Source::SetLoop(bool loop)
{
    looping = loop;
}

void Source::SetInterpolation(bool on)
{
    interpolate = on;
}

void Source::SetOnComplete(std::function<void()> routine)
{
    MixerLock guard;
    onComplete = std::move(routine);
}

double Source::GetLength() const
{
    return sampleRate > 0 ? double(frameCount) / sampleRate : 0.0;
}

double Source::GetPosition() const
{
    if (frameCount <= 0 || sampleRate <= 0)
        return 0.0;
    // The position keeps growing while a sound loops, so it is folded back into the sound's
    // length.
    return double((position.load() >> FX_BITS) % frameCount) / sampleRate;
}

// Takes no lock itself; Init calls it with the lock held. The list is not touched: a source still
// in it is now stopped, and the next pass drops it.
void Source::Reset()
{
    looping = false;
    rewindPending = true;
    sampleRate = 0;
    frameCount = 0;
    endFrame = 0;
    state = CM_STATE_STOPPED;
    position = 0;
    leftGain = 0;
    rightGain = 0;
    step = 0;
    fillMark = 0;
    interpolate = false;
    gain = 0;
    pan = 0;
    onComplete = nullptr;
}

void Source::Process(int len)
{
    int32_t* dst = gMixer.accumulator;

    // Comes before the state test, so a stopped source that is still listed is rewound too. A
    // fillMark of 0 makes the loop below refill the ring from the new start.
    if (rewindPending) {
        Rewind();
        endFrame = frameCount;
        position = 0;
        rewindPending = false;
        fillMark = 0;
    }

    if (state != CM_STATE_PLAYING)
        return;

    const int32_t lGain = leftGain;
    const int32_t rGain = rightGain;
    const int32_t stepNow = std::max<int32_t>(step, 1);
    const bool interp = interpolate;
    int64_t pos = position;

    while (len >= 2) {
        int64_t frame = pos >> FX_BITS;

        // fillMark counts the frames written so far. Each refill replaces the half of the ring
        // already played, 128 frames: at unit step, frame 0 brings in frames 0 to 127, frame 126
        // brings in 128 to 255, and frame 254 overwrites the first half.
        if (frame + 3 >= fillMark) {
            FillBuffer(ring + ((int64_t(fillMark) * 2) & BUFFER_MASK), BUFFER_SIZE / 2);
            fillMark += BUFFER_SIZE / 4;
        }

        if (frame >= endFrame) {
            // Moves the end on by one length, so a looping source simply plays on through the
            // ring, where FillBuffer has already wrapped the data.
            endFrame = int32_t(frame + frameCount);
            if (!looping) {
                position = pos;
                state = CM_STATE_STOPPED;
                if (onComplete)
                    onComplete();
                return;
            }
        }

        // Output frames that can be mixed before the data or the sound runs out: frame 0, limit
        // 126 and step 2048 give 252. The margin of 2 covers the dropped fraction of pos and the
        // next frame that interpolation reads. The minimum of 1 keeps the loop moving when the
        // step is longer than what is left.
        int64_t limit = std::min<int64_t>(fillMark - 2, endFrame);
        int64_t count = ((limit - frame) << FX_BITS) / stepNow;
        count = std::clamp<int64_t>(count, 1, len / 2);
        len -= int(count * 2);

        if (stepNow == FX_UNIT) {
            for (int64_t k = 0; k < count; k++) {
                int s = int(((frame + k) * 2) & BUFFER_MASK);
                dst[0] += (ring[s] * lGain) >> FX_BITS;
                dst[1] += (ring[s + 1] * rGain) >> FX_BITS;
                dst += 2;
            }
            pos += count * FX_UNIT;
        } else if (interp) {
            for (int64_t k = 0; k < count; k++) {
                int i = int(((pos >> FX_BITS) * 2) & BUFFER_MASK);
                int j = (i + 2) & BUFFER_MASK;
                int32_t f = int32_t(pos & FX_MASK);
                int32_t a = ring[i], b = ring[j];
                dst[0] += ((a + (((b - a) * f) >> FX_BITS)) * lGain) >> FX_BITS;
                a = ring[i + 1];
                b = ring[j + 1];
                dst[1] += ((a + (((b - a) * f) >> FX_BITS)) * rGain) >> FX_BITS;
                dst += 2;
                pos += stepNow;
            }
        } else {
            for (int64_t k = 0; k < count; k++) {
                int i = int(((pos >> FX_BITS) * 2) & BUFFER_MASK);
                dst[0] += (ring[i] * lGain) >> FX_BITS;
                dst[1] += (ring[i + 1] * rGain) >> FX_BITS;
                dst += 2;
                pos += stepNow;
            }
        }
    }
    position = pos;
}

// ---------------------------------------------------------------------------------
// WavStream

void WavStream::Init(int32_t rate, int32_t depth, int32_t nChannels, bool isBigEndian, const uint8_t* data,
                     size_t length)
{
    if (depth != 8 && depth != 16)
        throw std::runtime_error("cmixer: unsupported PCM bit depth " + std::to_string(depth));
    if (nChannels != 1 && nChannels != 2)
        throw std::runtime_error("cmixer: unsupported channel count " + std::to_string(nChannels));
    if (rate <= 0)
        throw std::runtime_error("cmixer: invalid sample rate " + std::to_string(rate));

    // The format tests come first, so a throw leaves the stream as it was. From here on the audio
    // thread must not see half-set fields.
    MixerLock guard;
    Reset();
    ClearData();
    sampleRate = rate;
    loopStartFrame = 0;
    size_t frames = length / size_t(depth / 8) / size_t(nChannels);
    frameCount = int32_t(std::min<size_t>(frames, INT32_MAX));
    gain = 1.0;
    pan = 0.0;
    RecalcGains();
    bitDepth = depth;
    channels = nChannels;
    bigEndian = isBigEndian;
    looping = false;
    rewindPending = true;
    state = CM_STATE_STOPPED;
    cursor = 0;
    samples = data;
    samplesLength = length;
    double s = double(rate) / double(gMixer.sampleRate.load()) * FX_UNIT;
    step = int32_t(std::clamp(s, 1.0, double(INT32_MAX)));
}

void WavStream::Rewind()
{
    cursor = 0;
}

void WavStream::ClearData()
{
    bitDepth = 0;
    channels = 0;
    bigEndian = false;
    cursor = 0;
    ownedSize = 0;  // the storage and its bytes stay
}

uint8_t* WavStream::ResizeOwnedData(size_t length)
{
    // The storage only grows, and growing moves the bytes, so a pointer from an earlier call is
    // void and Init has to be given the new one.
    if (length > ownedCapacity) {
        auto bigger = std::make_unique<uint8_t[]>(length);
        if (ownedData)
            std::memcpy(bigger.get(), ownedData.get(), ownedSize);
        ownedData = std::move(bigger);
        ownedCapacity = length;
    }
    ownedSize = length;
    return ownedData.get();
}

void WavStream::FillBuffer(int16_t* dst, int length)
{
    int frames = length / 2;
    if (frameCount <= 0 || samples == nullptr) {
        std::fill_n(dst, length, int16_t(0));
        return;
    }
    const int bytesPerSample = bitDepth / 8;
    const int frameBytes = bytesPerSample * channels;

    while (frames > 0) {
        // Catches a fill that ended exactly on the last frame, and a loop start outside the sound,
        // which falls back to 0.
        if (cursor < 0 || cursor >= frameCount)
            cursor = (loopStartFrame >= 0 && loopStartFrame < frameCount) ? loopStartFrame : 0;
        // With 100 frames, loop start 20 and 128 wanted, 100 are copied, then 28 from frame 20,
        // leaving the cursor at 48. One-shot sounds wrap here too; Process decides when to stop.
        int k = std::min(frames, frameCount - cursor);
        const uint8_t* p = samples + size_t(cursor) * size_t(frameBytes);
        for (int n = 0; n < k; n++) {
            int16_t left, right;
            if (bitDepth == 16) {
                auto read16 = [this](const uint8_t* q) {
                    return bigEndian ? int16_t(uint16_t(q[0] << 8 | q[1])) : int16_t(uint16_t(q[1] << 8 | q[0]));
                };
                left = read16(p);
                right = channels == 2 ? read16(p + 2) : left;
            } else {
                // Unsigned 8-bit is centred on 128: 0 becomes -32768, 128 becomes 0 and 255
                // becomes 32512.
                left = int16_t(p[0] * 256 - 32768);
                right = channels == 2 ? int16_t(p[1] * 256 - 32768) : left;
            }
            dst[0] = left;
            dst[1] = right;
            dst += 2;
            p += frameBytes;
        }
        cursor += k;
        frames -= k;
        if (frames > 0)
            cursor = loopStartFrame;
    }
}

// ---------------------------------------------------------------------------------
// Mixer

void InitMixer(int32_t sampleRate)
{
    if (!gMixer.lock) {
        gMixer.lock = SDL_CreateMutex();
        if (!gMixer.lock)
            throw std::runtime_error(SDL_GetError());
    }
    gMixer.sources.reserve(64);
    gMixer.sampleRate = sampleRate;
    gMixer.masterGain = FX_UNIT / 2;
}

void ShutdownMixer()
{
    // MixerLock does nothing after this, so the audio thread must have stopped. Sources stay
    // listed.
    if (gMixer.lock) {
        SDL_DestroyMutex(gMixer.lock);
        gMixer.lock = nullptr;
    }
}

int32_t GetMixerSampleRate()
{
    return gMixer.sampleRate;
}

void MixInto(int16_t* dst, int n)
{
    // The accumulator holds one chunk: 2048 samples take three turns here and a last chunk of 512.
    while (n > MIX_CHUNK) {
        MixChunk(dst, MIX_CHUNK);
        dst += MIX_CHUNK;
        n -= MIX_CHUNK;
    }
    MixChunk(dst, n);
}

void SetMasterGain(double gainValue)
{
    double g = std::max(gainValue, 0.0);
    gMixer.masterGain = int32_t(std::min(g * FX_UNIT, double(INT32_MAX)));
}

double GetMasterGain()
{
    return double(gMixer.masterGain.load()) / FX_UNIT;
}

void WithLock(const std::function<void()>& fn)
{
    MixerLock guard;
    fn();
}

size_t GetSourceCount()
{
    MixerLock guard;
    return gMixer.sources.size();
}

}  // namespace cmixer
