/*
 * Reads and writes the raw bytes, Pascal strings and extended floats of big-endian files on top of
 * standard streams. The composite reads all go through BigEndianReader::Read, which throws when
 * the stream runs short. Seeks and writes do not throw here, so their errors remain in the
 * stream's state.
 */
#include "toolbox/BigEndianIO.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Mirel {

void BigEndianReader::Read(void* destination, size_t byteCount)
{
    if (byteCount == 0)
        return;
    stream_.read(static_cast<char*>(destination), std::streamsize(byteCount));
    if (!stream_ || size_t(stream_.gcount()) != byteCount)
        throw std::out_of_range("Read past end of stream!");
}

std::vector<uint8_t> BigEndianReader::ReadBytes(size_t byteCount)
{
    std::vector<uint8_t> bytes(byteCount, 0);
    Read(bytes.data(), byteCount);
    return bytes;
}

std::string BigEndianReader::ReadPascalString(int padAlign)
{
    uint8_t length = Read<uint8_t>();
    char buffer[256];
    Read(buffer, length);
    // The length byte counts towards the padding. With padAlign 2, a 4-character string takes 5
    // bytes and one more is skipped, while a 3-character string needs none.
    int pad = (length + 1) % padAlign;
    if (pad != 0)
        Skip(pad);
    // The text stops at the first zero byte, even if the stored length is greater.
    return std::string(buffer, strnlen(buffer, length));
}

// Consumes the length byte plus the whole field, however short the text is. A length beyond the
// field is cut to fieldSize.
std::string BigEndianReader::ReadPascalStringFixed(size_t fieldSize)
{
    uint8_t length = Read<uint8_t>();
    std::vector<uint8_t> field = ReadBytes(fieldSize);
    size_t used = std::min<size_t>(length, fieldSize);
    return std::string(field.begin(), field.begin() + std::ptrdiff_t(used));
}

double BigEndianReader::Read80BitFloat()
{
    uint8_t bytes[10];
    Read(bytes, sizeof bytes);

    bool negative = bytes[0] & 0x80;
    int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    auto word = [&](int at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
               uint32_t(bytes[at + 3]);
    };
    uint32_t high = word(2);
    uint32_t low = word(6);

    double value;
    if (exponent == 0 && high == 0 && low == 0)
        value = 0.0;
    else if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else
        value = std::ldexp(double(high), exponent - 16414) + std::ldexp(double(low), exponent - 16446);
    return negative ? -value : value;
}

void BigEndianReader::Skip(int64_t byteCount)
{
    stream_.seekg(byteCount, std::ios::cur);
}

void BigEndianReader::Goto(uint64_t position)
{
    stream_.seekg(std::streamoff(position), std::ios::beg);
}

uint64_t BigEndianReader::Tell()
{
    // A failed stream reports -1, which becomes the largest uint64_t here.
    return uint64_t(stream_.tellg());
}

void BigEndianWriter::Write(const void* data, size_t byteCount)
{
    stream_.write(static_cast<const char*>(data), std::streamsize(byteCount));
}

void BigEndianWriter::WritePascalString(const std::string& text, int padAlign)
{
    // The length has to fit in a single byte, so 255 characters is the most that can be written.
    if (text.size() >= 256)
        throw std::out_of_range("WritePascalString: must be <255 characters!");
    Write(uint8_t(text.size()));
    Write(text.data(), text.size());
    static const char zeros[256] = {};
    Write(zeros, (text.size() + 1) % size_t(padAlign));
}

uint64_t BigEndianWriter::Tell()
{
    return uint64_t(stream_.tellp());
}

void BigEndianWriter::Goto(uint64_t position)
{
    stream_.seekp(std::streamoff(position), std::ios::beg);
}

StreamPosGuard::StreamPosGuard(std::istream& stream) : stream_(stream), position_(stream.tellg()) {}

StreamPosGuard::~StreamPosGuard()
{
    // The error flags are cleared first because a seek on a failed stream does nothing. The
    // position is thus restored even after a short read.
    stream_.clear();
    stream_.seekg(position_);
}

}  // namespace Mirel
