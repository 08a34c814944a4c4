// Classic Macintosh scalar types and result codes shared by the whole toolbox layer.
#pragma once

#include <cstdint>

using OSErr = int16_t;
using OSType = uint32_t;   // four-character code, first character in the top byte
using ResType = OSType;
using FourCharCode = OSType;
using Boolean = uint8_t;
using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using SInt64 = int64_t;
using UInt64 = uint64_t;
using Size = int32_t;      // block sizes are signed 32-bit

using Ptr = char*;
using Handle = char**;

// Strings of the classic calls that this layer passes as NUL-terminated text in a
// 256-byte buffer (not length-prefixed).
using Str255 = char[256];

struct UnsignedWide {
    uint32_t hi;
    uint32_t lo;
};

// Builds a four-character code from a four-letter literal: FOUR_CC("snd ").
constexpr OSType FOUR_CC(const char (&s)[5])
{
    return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) |
           (OSType(uint8_t(s[2])) << 8) | OSType(uint8_t(s[3]));
}

enum : OSErr {
    noErr = 0,
    unimpErr = -4,
    nsvErr = -35,
    ioErr = -36,
    bdNamErr = -37,
    fnOpnErr = -38,
    eofErr = -39,
    tmfoErr = -42,
    fnfErr = -43,
    dupFNErr = -48,
    paramErr = -50,
    rfNumErr = -51,
    wrPermErr = -61,
    memFullErr = -108,
    resNotFound = -192,
    badChannel = -205,
    badFormat = -206,
    badFileFormat = -208,
};
