/*
 * Draws the icon by formula and writes it as a PNG file without an image library. IconAt gives the
 * colour at a single point, DrawIcon averages 16 such points per pixel into RGBA bytes, and
 * EncodePNG wraps those rows in chunks whose data is stored uncompressed. WriteIconFile runs these
 * steps in order and is the one that touches the disk. Colours carry plain, not premultiplied,
 * alpha between the steps, so blending and averaging both weight by alpha and divide it out again.
 */
#include "writers/ContentIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace Content {
namespace {

struct Colour {
    float r, g, b, a;
};

Colour Over(const Colour& top, const Colour& under)
{
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0)
        return {0, 0, 0, 0};
    // Dividing by the result's alpha gives plain colour back. White at 0.6 over the opaque egg has
    // alpha 1 and red 0.6 + 0.98 * 0.4 = 0.992.
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// The picture at a point of the unit square (y down), before anti-aliasing, for an
// icon of `size` pixels. Small icons are drawn for their size rather than shrunk: the
// square's edges fall on whole pixels, the ring is at least 1.5 pixels thick, the egg
// keeps its two biggest spots at least a pixel across, and the highlight, finer than
// a pixel below 32, is left out.
Colour IconAt(float x, float y, int size)
{
    const float pixel = 1.0f / float(size);
    const bool small = size < 32;
    Colour c{0, 0, 0, 0};
    // Rounded square, deep teal darkening downwards.
    const float inset = std::round(0.04f * float(size)) * pixel, radius = 0.18f;
    // How far the point lies outside the box of corner centres, or zero within it. Along a
    // straight side just one of qx and qy counts; near a corner both do and make the arc.
    const float qx = std::max(std::fabs(x - 0.5f) - (0.5f - inset - radius), 0.0f);
    const float qy = std::max(std::fabs(y - 0.5f) - (0.5f - inset - radius), 0.0f);
    if (qx * qx + qy * qy <= radius * radius)
        c = {0.05f, 0.36f - 0.18f * y, 0.40f - 0.15f * y, 1};

    // Portal ring behind the egg: a tilted violet ellipse band.
    const float ringHeight = 0.13f;
    // Thickness is measured on the short axis. At 16 pixels, 1.5 pixels are 0.094, or 0.72 of the
    // ring's height radius, giving 0.28; from 53 pixels up 0.78 applies. Below 12 pixels the value
    // goes negative and the ring becomes a filled disc.
    const float ringInner = std::min(0.78f, 1.0f - 1.5f * pixel / ringHeight);
    const float rx = (x - 0.5f) / 0.40f, ry = (y - 0.70f) / ringHeight;
    const float ring = std::sqrt(rx * rx + ry * ry);
    const bool onRing = ring > ringInner && ring < 1.0f;
    if (onRing && y > 0.70f - 0.02f)
        c = Over({0.72f, 0.35f, 0.95f, 1}, c);

    // The egg: wider at the bottom, cream with green spots and a highlight.
    const float ex = (x - 0.5f) / (y < 0.52f ? 0.24f : 0.27f), ey = (y - 0.52f) / (y < 0.52f ? 0.36f : 0.30f);
    if (ex * ex + ey * ey <= 1) {
        Colour egg{0.98f, 0.92f, 0.74f, 1};
        const std::array<std::array<float, 3>, 5> spots = {{{0.42f, 0.40f, 0.05f},
                                                            {0.58f, 0.55f, 0.06f},
                                                            {0.45f, 0.66f, 0.045f},
                                                            {0.60f, 0.30f, 0.035f},
                                                            {0.36f, 0.56f, 0.03f}}};
        // Small icons take the first two entries, so the biggest spots have to stay at the front
        // of the list.
        for (size_t i = 0; i < (small ? 2 : spots.size()); i++) {
            const float dx = x - spots[i][0], dy = y - spots[i][1];
            const float r = std::max(spots[i][2], 0.55f * pixel);
            if (dx * dx + dy * dy <= r * r)
                egg = {0.30f, 0.62f, 0.22f, 1};
        }
        const float hx = x - 0.43f, hy = y - 0.30f;
        if (!small && hx * hx / 0.0025f + hy * hy / 0.008f <= 1)
            egg = Over({1, 1, 1, 0.6f}, egg);
        c = egg;
    }

    // The front half of the ring passes before the egg.
    if (onRing && y > 0.70f + 0.02f)
        c = Over({0.80f, 0.45f, 1.0f, 1}, c);
    return c;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    // Inverting on entry and exit lets an earlier result be passed in as crc to continue over more
    // data. The mask in the loop is all ones when the low bit is set, else zero.
    crc = ~crc;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data)
{
    // The length counts the data alone, while the CRC covers type and data; start is therefore
    // taken after the length.
    PutU32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // Runs once even for empty input, as the stream needs a final block.
    do {
        const size_t n = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // A stored block gives its length in 16 bits, low byte first, then the complement of it:
        // 100 bytes give 64 00 9B FF in hex. This is why a block is cut at 65535 bytes.
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the raw bytes, which closes the stream high byte first, unlike the block
    // lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(z, (b << 16) | a);
    return z;
}

}  // namespace

std::vector<uint8_t> DrawIcon(int size)
{
    constexpr int kSamples = 4;  // per axis, for smooth edges
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    for (int py = 0; py < size; py++) {
        for (int px = 0; px < size; px++) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; sy++) {
                for (int sx = 0; sx < kSamples; sx++) {
                    const Colour c = IconAt((px + (sx + 0.5f) / kSamples) / float(size),
                                            (py + (sy + 0.5f) / kSamples) / float(size), size);
                    // Weighted by alpha so that clear samples do not darken the edges. With 8 of
                    // 16 samples opaque, r / a is still their full colour and the alpha byte
                    // becomes 128.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            uint8_t* p = &rgba[(size_t(py) * size_t(size) + size_t(px)) * 4];
            const float n = kSamples * kSamples;
            auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            p[0] = a > 0 ? byte(r / a) : 0;
            p[1] = a > 0 ? byte(g / a) : 0;
            p[2] = a > 0 ? byte(b / a) : 0;
            p[3] = byte(a / n);
        }
    }
    return rgba;
}

std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        throw std::invalid_argument("EncodePNG: the pixels do not match the size");
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    PutU32(header, uint32_t(width));
    PutU32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);

    std::vector<uint8_t> rows;
    // Each row takes one byte more than its pixels, for the filter type in front.
    rows.reserve(size_t(height) * (size_t(width) * 4 + 1));
    for (int y = 0; y < height; y++) {
        rows.push_back(0);  // filter: none
        const auto row = rgba.begin() + long(size_t(y) * size_t(width) * 4);
        rows.insert(rows.end(), row, row + width * 4);
    }
    PutChunk(png, "IDAT", StoredZlib(rows));
    PutChunk(png, "IEND", {});
    return png;
}

void WriteIconFile(const std::filesystem::path& path, int size)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // Encoded before the file is opened, so a size of 0, which EncodePNG refuses, leaves an
    // existing file untouched.
    const std::vector<uint8_t> png = EncodePNG(size, size, DrawIcon(size));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Also catches a failed open, since writing to a stream without an open file sets its error
    // state.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace Content
