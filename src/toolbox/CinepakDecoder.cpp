/*
 * Decodes Cinepak frames onto an RGB buffer that the decoder keeps. DecodeFrame checks the frame
 * header and walks the strips; within a strip, codebook chunks go to UpdateCodebook until a vector
 * chunk reaches DecodeVectors, which paints 4 x 4 blocks from the strip's two codebooks. Pixels
 * and codebooks carry over between calls, so frames must arrive in stream order: a skipped block
 * or an unsent entry keeps its former content. A CinepakException can leave the picture and
 * codebooks partly updated.
 */
#include "toolbox/Cinepak.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

[[noreturn]] void ThrowInvalid()
{
    throw CinepakException("invalid data");
}

uint32_t Read16(const uint8_t* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t Read24(const uint8_t* p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

uint8_t Clamp(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

// Flag bits taken from big-endian 32-bit words, most significant bit first.
class FlagReader {
public:
    // The cursor is held by reference because flag words lie between the payload bytes: reader and
    // caller advance the same pointer, and a new word is taken from wherever the caller has got
    // to.
    FlagReader(const uint8_t*& cursor, const uint8_t* end) : cursor_(cursor), end_(end) {}

    // False when a new word is needed and no whole word is left.
    bool Next(bool& bit)
    {
        if (bitsLeft_ == 0) {
            if (end_ - cursor_ < 4)
                return false;
            word_ = uint32_t(cursor_[0]) << 24 | uint32_t(cursor_[1]) << 16 | uint32_t(cursor_[2]) << 8 | cursor_[3];
            cursor_ += 4;
            bitsLeft_ = 32;
        }
        // The count drops before the shift: in a fresh word 0x80000000 the first call shifts by 31
        // and yields 1, the next shifts by 30 and yields 0.
        bitsLeft_--;
        bit = (word_ >> bitsLeft_) & 1;
        return true;
    }

private:
    const uint8_t*& cursor_;
    const uint8_t* end_;
    uint32_t word_ = 0;
    int bitsLeft_ = 0;
};

void UpdateCodebook(CinepakCodebookEntry* codebook, uint8_t chunkID, const uint8_t* data, size_t size)
{
    // Bit 0 of the ID puts an update flag before each entry, and bit 2 drops the chroma bytes. So
    // 0x20 replaces entries in order at 6 bytes each, while 0x25 sends flagged entries of 4 bytes.
    const bool selective = chunkID & 1;
    const bool grey = chunkID & 4;
    const size_t entrySize = grey ? 4 : 6;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    FlagReader flags(p, end);

    for (int i = 0; i < 256; i++) {
        if (selective) {
            bool update;
            // Running out of data here is no error: the entries not reached keep their colours.
            // DecodeVectors, by contrast, throws.
            if (!flags.Next(update))
                return;
            if (!update)
                continue;
        }
        if (size_t(end - p) < entrySize)
            return;

        // A grey entry is a colour entry with U = V = 0.
        CinepakPatchToRGB(p, grey ? 0 : int8_t(p[4]), grey ? 0 : int8_t(p[5]), codebook[i].rgb);
        p += entrySize;
    }
}

// The four destination rows of a block at row y: rows below the picture's real height
// fold onto the block's first row.
void BlockRows(uint8_t* frame, int32_t stride, uint32_t y, uint32_t height, uint8_t* rows[4])
{
    // With height 6, the block at y = 4 gets rows 4, 5, 4, 4. As y is below paddedHeight, the
    // chosen rows stay inside the buffer even when a strip starts off the 4-pixel grid.
    for (uint32_t r = 0; r < 4; r++)
        rows[r] = frame + size_t(y + r < height ? y + r : y) * size_t(stride);
}

void Copy2(uint8_t* dst, const uint8_t* pixel)
{
    std::memcpy(dst, pixel, 3);
    std::memcpy(dst + 3, pixel, 3);
}

// Writes a block whose 4 x 4 pixels are given as 4 rows of 12 bytes; `columns` below 4
// clips a block that sticks out of the padded frame.
void PutBlock(uint8_t* rows[4], uint32_t x, const uint8_t block[4][12], uint32_t columns)
{
    for (int r = 0; r < 4; r++)
        std::memcpy(rows[r] + size_t(x) * 3, block[r], size_t(columns) * 3);
}

// Each of the entry's four pixels grows into a 2 x 2 square, so a single index byte covers all 16
// pixels.
void MakeV1Block(const CinepakCodebookEntry& e, uint8_t block[4][12])
{
    Copy2(block[0], e.rgb);
    Copy2(block[0] + 6, e.rgb + 3);
    std::memcpy(block[1], block[0], 12);
    Copy2(block[2], e.rgb + 6);
    Copy2(block[2] + 6, e.rgb + 9);
    std::memcpy(block[3], block[2], 12);
}

// Four entries fill the quadrants at full detail, in the order top left, top right, bottom left,
// bottom right. Offset 6 in an entry is the lower row of its patch.
void MakeV4Block(const CinepakCodebookEntry* cb, const uint8_t* index, uint8_t block[4][12])
{
    const uint8_t* a = cb[index[0]].rgb;
    const uint8_t* b = cb[index[1]].rgb;
    const uint8_t* c = cb[index[2]].rgb;
    const uint8_t* d = cb[index[3]].rgb;
    std::memcpy(block[0], a, 6);
    std::memcpy(block[0] + 6, b, 6);
    std::memcpy(block[1], a + 6, 6);
    std::memcpy(block[1] + 6, b + 6, 6);
    std::memcpy(block[2], c, 6);
    std::memcpy(block[2] + 6, d, 6);
    std::memcpy(block[3], c + 6, 6);
    std::memcpy(block[3] + 6, d + 6, 6);
}

// Whole blocks straight into the frame, rows in order 0 to 3 (folded rows overwrite
// the block's first row as the general path does).
void PutV1Block(uint8_t* rows[4], uint32_t x, const CinepakCodebookEntry& e)
{
    // Half 0 spreads pixels 0 and 1 over rows 0 and 1, half 1 spreads pixels 2 and 3 over rows 2
    // and 3. Full 12-byte rows are written, so the caller must have checked that x + 4 fits the
    // padded width.
    for (int half = 0; half < 2; half++) {
        const uint8_t* left = e.rgb + 6 * half;
        const uint8_t* right = left + 3;
        uint8_t row[12];
        std::memcpy(row, left, 3);
        std::memcpy(row + 3, left, 3);
        std::memcpy(row + 6, right, 3);
        std::memcpy(row + 9, right, 3);
        std::memcpy(rows[2 * half] + size_t(x) * 3, row, 12);
        std::memcpy(rows[2 * half + 1] + size_t(x) * 3, row, 12);
    }
}

void PutV4Block(uint8_t* rows[4], uint32_t x, const CinepakCodebookEntry* cb, const uint8_t* index)
{
    for (int half = 0; half < 2; half++) {
        const uint8_t* left = cb[index[2 * half]].rgb;
        const uint8_t* right = cb[index[2 * half + 1]].rgb;
        for (int r = 0; r < 2; r++) {
            uint8_t* d = rows[2 * half + r] + size_t(x) * 3;
            std::memcpy(d, left + 6 * r, 6);
            std::memcpy(d + 6, right + 6 * r, 6);
        }
    }
}

}  // namespace

void CinepakPatchToRGB(const uint8_t luma[4], int u, int v, uint8_t rgb[12])
{
    // Luma 100 with u = -3 and v = 10 gives R = 120, G = 100 + 1 - 10 = 91 and B = 94. The sums
    // are done in int, so clamping sees the true value.
    for (int k = 0; k < 4; k++) {
        int y = luma[k];
        rgb[3 * k] = Clamp(y + 2 * v);
        rgb[3 * k + 1] = Clamp(y - u / 2 - v);
        rgb[3 * k + 2] = Clamp(y + 2 * u);
    }
}

// Rounding up to 4 (5 becomes 8, 8 stays 8) gives blocks on the grid room for whole writes. The
// stride may use paddedWidth because that member is declared, and so initialised, earlier.
CinepakDecoder::CinepakDecoder(uint32_t w, uint32_t h)
    : width(w), height(h), paddedWidth((w + 3) & ~3u), paddedHeight((h + 3) & ~3u), stride(int32_t(paddedWidth * 3))
{
    try {
        strips = std::make_unique<CinepakStrip[]>(kCinepakMaxStrips);
        // Left uninitialised like make_unique_for_overwrite, which the browser's C++ library lacks.
        frame = std::unique_ptr<uint8_t[]>(new uint8_t[size_t(paddedWidth) * paddedHeight * 3]);
    } catch (const std::bad_alloc&) {
        throw CinepakException("couldn't allocate frame");
    }
}

void CinepakDecoder::DecodeFrame(const uint8_t* data, size_t size)
{
    if (size < 10)
        throw CinepakException("invalid data -- input buffer too small?");

    const uint8_t flags = data[0];
    const uint32_t frameSize = Read24(data + 1);
    const uint32_t stripCount = Read16(data + 8);
    // A frame without strips leaves the previous picture standing.
    if (stripCount == 0)
        return;

    // The declared strip count is tested before it is capped: 40 strips need at least 490 bytes,
    // although only 32 get decoded.
    if (size < frameSize || size < size_t(stripCount) * 12 + 10)
        ThrowInvalid();
    const uint32_t firstStripSize = Read24(data + 11);
    if (firstStripSize <= 11 || firstStripSize > frameSize)
        ThrowInvalid();

    const uint8_t* end = data + size;
    const uint8_t* p = data + 10;
    uint32_t y0 = 0;
    const uint32_t count = std::min<uint32_t>(stripCount, kCinepakMaxStrips);

    for (uint32_t i = 0; i < count; i++) {
        if (end - p < 12)
            ThrowInvalid();
        CinepakStrip& strip = strips[i];
        const uint32_t stripSize = Read24(p + 1);
        const uint32_t top = Read16(p + 4);
        const uint32_t left = Read16(p + 6);
        const uint32_t bottom = Read16(p + 8);
        const uint32_t right = Read16(p + 10);

        uint32_t y1, y2;
        // A top of 0 places the strip directly below the previous one, and bottom then acts as its
        // height: after a strip ending at 96, top 0 and bottom 48 give rows 96 to 144.
        if (top == 0) {
            y1 = y0;
            y2 = y0 + bottom;
        } else {
            y1 = top;
            y2 = bottom;
        }
        y0 = y2;

        if (stripSize < 12)
            ThrowInvalid();
        const uint8_t* area = p + 12;
        // A strip size that overruns the input is cut to the bytes present; the vector decoder
        // throws later if it really needs more.
        const size_t areaSize = std::min<size_t>(stripSize - 12, size_t(end - area));

        // With flag bit 0 clear, a strip starts from the codebooks the strip above ended with;
        // otherwise it continues with its own from earlier frames. The copy must precede the
        // chunks, since selective updates change only some entries.
        if (i > 0 && !(flags & 1)) {
            std::memcpy(strip.v4, strips[i - 1].v4, sizeof strip.v4);
            std::memcpy(strip.v1, strips[i - 1].v1, sizeof strip.v1);
        }

        // DecodeVectors does no bounds checks on the rectangle and relies on this test.
        if (right > paddedWidth || y2 > paddedHeight || left >= right || y1 >= y2)
            ThrowInvalid();
        strip.id = p[0];
        strip.x1 = uint16_t(left);
        strip.x2 = uint16_t(right);
        strip.y1 = uint16_t(y1);
        strip.y2 = uint16_t(y2);

        bool decoded = false;
        const uint8_t* c = area;
        const uint8_t* areaEnd = area + areaSize;
        while (areaEnd - c >= 4) {
            const uint8_t id = c[0];
            const uint32_t chunkSize = Read24(c + 1);
            // The size includes the 4-byte header, so a smaller value would make the subtraction
            // below wrap around.
            if (chunkSize < 4)
                break;
            const size_t bodySize = std::min<size_t>(chunkSize - 4, size_t(areaEnd - c - 4));
            const uint8_t* body = c + 4;
            switch (id) {
            case 0x20: case 0x21: case 0x24: case 0x25:
                UpdateCodebook(strip.v4, id, body, bodySize);
                break;
            case 0x22: case 0x23: case 0x26: case 0x27:
                UpdateCodebook(strip.v1, id, body, bodySize);
                break;
            case 0x30: case 0x31: case 0x32:
                // The record keeps 16-bit edges; the blocks use the full values.
                DecodeVectors(strip, left, y1, right, y2, id, body, bodySize);
                decoded = true;
                break;
            default:
                break;
            }
            // The vector chunk ends the strip; whatever follows it is passed over.
            if (decoded)
                break;
            c = body + bodySize;
        }
        if (!decoded)
            ThrowInvalid();
        // The next strip starts at this one's declared end, not where its chunks stopped.
        p = areaEnd;
    }
}

void CinepakDecoder::DecodeVectors(const CinepakStrip& strip, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2,
                                   uint8_t chunkID, const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    FlagReader flags(p, end);
    // 0x30 has a V1/V4 flag per block, 0x31 puts a skip flag before that one, and 0x32 has no
    // flags and uses V1 throughout.
    const bool selective = chunkID & 1;
    const bool mixed = !(chunkID & 2);
    uint8_t block[4][12];
    uint8_t* rows[4];

    for (uint32_t y = y1; y < y2; y += 4) {
        BlockRows(frame.get(), stride, y, height, rows);
        for (uint32_t x = x1; x < x2; x += 4) {
            bool bit;
            if (selective) {
                if (!flags.Next(bit))
                    ThrowInvalid();
                // A clear flag means the block is unchanged since the previous frame.
                if (!bit)
                    continue;
            }
            bool v4 = false;
            if (mixed) {
                if (!flags.Next(bit))
                    ThrowInvalid();
                v4 = bit;
            }
            const bool inside = x + 4 <= paddedWidth;
            if (v4) {
                if (end - p < 4)
                    ThrowInvalid();
                if (inside)
                    PutV4Block(rows, x, strip.v4, p);
                else
                    MakeV4Block(strip.v4, p, block);
                p += 4;
            } else {
                if (end - p < 1)
                    ThrowInvalid();
                if (inside)
                    PutV1Block(rows, x, strip.v1[*p]);
                else
                    MakeV1Block(strip.v1[*p], block);
                p += 1;
            }
            if (inside)
                continue;
            // A strip whose left edge is off the 4-pixel grid can reach past the
            // padded width with its last block: only the columns inside are written.
            PutBlock(rows, x, block, std::min<uint32_t>(4, paddedWidth - x));
        }
    }
}
