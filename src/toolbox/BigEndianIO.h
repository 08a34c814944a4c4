// Field-by-field reading and writing of big-endian data over standard streams.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace Mirel {

// Reads from a stream it does not own; the stream's own position is the read
// position. Every read that runs into the end throws "Read past end of stream!".
class BigEndianReader {
public:
    explicit BigEndianReader(std::istream& stream) : stream_(stream) {}

    void Read(void* destination, size_t byteCount);

    template <typename T>
    T Read()
    {
        static_assert(std::is_integral_v<T> || std::is_floating_point_v<T>);
        T value;
        Read(&value, sizeof(T));
        return FromBigEndian(value);
    }

    std::vector<uint8_t> ReadBytes(size_t byteCount);
    std::string ReadPascalString(int padAlign = 1);
    std::string ReadPascalStringFixed(size_t fieldSize);
    double Read80BitFloat();

    void Skip(int64_t byteCount);
    void Goto(uint64_t position);
    uint64_t Tell();

    std::istream& Stream() { return stream_; }

    template <typename T>
    static T FromBigEndian(T value)
    {
        if constexpr (sizeof(T) > 1) {
            auto* bytes = reinterpret_cast<uint8_t*>(&value);
            for (size_t i = 0; i < sizeof(T) / 2; i++)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        }
        return value;
    }

private:
    std::istream& stream_;
};

class BigEndianWriter {
public:
    explicit BigEndianWriter(std::ostream& stream) : stream_(stream) {}

    void Write(const void* data, size_t byteCount);

    template <typename T>
    void Write(T value)
    {
        static_assert(std::is_integral_v<T> || std::is_floating_point_v<T>);
        value = BigEndianReader::FromBigEndian(value);
        Write(&value, sizeof(T));
    }

    void WritePascalString(const std::string& text, int padAlign = 1);
    uint64_t Tell();
    void Goto(uint64_t position);

private:
    std::ostream& stream_;
};

// Records the read position on construction and returns to it on destruction.
class StreamPosGuard {
public:
    explicit StreamPosGuard(std::istream& stream);
    ~StreamPosGuard();
    StreamPosGuard(const StreamPosGuard&) = delete;
    StreamPosGuard& operator=(const StreamPosGuard&) = delete;

private:
    std::istream& stream_;
    std::streampos position_;
};

}  // namespace Mirel
