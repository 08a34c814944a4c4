// Loading an AIFF or AIFF-C stream into an internal 'snd ' handle.
#include "toolbox/SoundFormats.h"

#include "toolbox/BigEndianIO.h"
#include "toolbox/Memory.h"

#include <istream>
#include <stdexcept>

Handle LoadAIFFStreamIntoHandle(std::istream& stream)
{
    SoundInfo info;
    const uint64_t dataPosition = ReadAIFF(stream, &info);

    // Check the claimed data length against the stream before allocating for it.
    stream.seekg(0, std::ios::end);
    const auto end = stream.tellg();
    if (!stream || end < 0 || uint64_t(end) < dataPosition + uint64_t(info.compressedLength))
        throw std::runtime_error("AIFF: sound data runs past the end of the file");
    stream.seekg(std::streamoff(dataPosition), std::ios::beg);

    char* data = nullptr;
    Handle h = MakeInternalSnd(info, &data);
    try {
        Mirel::BigEndianReader(stream).Read(data, size_t(info.compressedLength));
    } catch (...) {
        DisposeHandle(h);
        throw;
    }
    return h;
}
