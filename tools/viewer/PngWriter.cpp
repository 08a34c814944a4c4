/*
 * Encodes an RGB buffer as a complete PNG held in one string, then writes that string out in a
 * single call. WritePng puts a filter byte before each row and hands the rows to StoredZlib, whose
 * stream becomes the one IDAT chunk, while PutChunk frames each chunk with its length and
 * checksum. PNG's own integers go out high byte first through PutU32, but the deflate block
 * lengths are low byte first.
 */
#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

namespace Viewer {
namespace {

const std::array<uint32_t, 256>& CrcTable()
{
    // Built once, on the first call. Entry n is byte n after eight shifts, lowest bit first, which
    // lets Crc32 take a whole byte per step.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = CrcTable()[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, uint32_t v)
{
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

// Length, then type and data under the CRC.
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone: IEND has length 0 yet still carries a CRC over its four
    // type bytes.
    std::string typed = std::string(type, 4) + data;
    PutU32(out, uint32_t(data.size()));
    out += typed;
    PutU32(out, Crc32(typed));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::string StoredZlib(const std::string& raw)
{
    std::string out = "\x78\x01";
    // The two halves of the Adler-32 checksum, taken over the uncompressed bytes and appended
    // after the last block.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t pos = 0;
    // Runs at least once, so empty input still gets a final block. 70000 bytes become a block of
    // 65535 and a last one of 4465.
    do {
        const size_t len = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        out += char(last ? 1 : 0);
        out += char(len & 0xFF);
        out += char(len >> 8);
        out += char(~len & 0xFF);
        out += char((~len >> 8) & 0xFF);
        out.append(raw, pos, len);
        pos += len;
    } while (pos < raw.size());
    PutU32(out, (b << 16) | a);
    return out;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    // Checked before the file is opened, so a mismatched buffer leaves an existing file as it was.
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3)
        return false;

    std::string header;
    PutU32(header, uint32_t(width));
    PutU32(header, uint32_t(height));
    header += "\x08\x02";      // 8 bits per sample, truecolour
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace

    // Every row starts with filter type 0 (none).
    const size_t rowBytes = size_t(width) * 3;
    std::string raw;
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; y++) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(rgb.data()) + rowBytes * size_t(y), rowBytes);
    }

    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", "");

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), std::streamsize(png.size()));
    return bool(file.flush());
}

}  // namespace Viewer
