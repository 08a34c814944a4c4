// Resource Manager: read-only resource forks. A file's map is parsed once when it is
// opened; every fetch reads the data again from the open fork into a new Handle.
#pragma once

#include "toolbox/Files.h"
#include "toolbox/MacTypes.h"

#include <cstdint>
#include <string>

namespace Mirel::Resources {

// One resource of an open file; fetched handles point here through resourceLink.
struct ResourceEntry {
    int16_t forkRefNum;
    ResType type;
    int16_t id;
    uint8_t attributes;
    uint32_t size;
    uint64_t dataOffset;  // absolute position of the first data byte in the fork stream
    std::string name;
};

constexpr uint8_t kResAttrCompressed = 0x01;

}  // namespace Mirel::Resources

int16_t FSpOpenResFile(const FSSpec* spec, int8_t permission);
int16_t OpenResFile(const char* fileName);
void UseResFile(int16_t refNum);
void CloseResFile(int16_t refNum);
// The current file's refNum; -1 when no resource file is open.
int16_t CurResFile();
OSErr ResError();

Handle GetResource(ResType type, int16_t id);
Handle Get1IndResource(ResType type, int16_t index);
int16_t Count1Resources(ResType type);
int16_t Count1Types();
void Get1IndType(ResType* type, int16_t index);
// Each output may be null; name receives NUL-terminated text in a 256-byte buffer.
void GetResInfo(Handle resource, int16_t* id, ResType* type, char* name);
void DetachResource(Handle resource);
void ReleaseResource(Handle resource);
// Copies string number index (from 1) of list 'STR#' listID as NUL-terminated text
// into a 256-byte buffer; an empty string when there is no such string.
void GetIndString(char* buffer, int16_t listID, int16_t index);
