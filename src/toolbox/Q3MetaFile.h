// In-memory content of a 3DMF model file: texture shaders with decoded images, every
// triangle mesh, and the meshes of each top-level model group.
#pragma once

#include "toolbox/Q3Mesh.h"
#include "toolbox/Q3Pixmap.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>

struct FSSpec;

struct TQ3TextureShader {
    TQ3Pixmap* pixmap;   // null until the file supplies the image
    uint32_t boundaryU;  // the two words of the shader-data chunk, 0 when absent
    uint32_t boundaryV;
};

struct TQ3MeshList {
    int32_t numMeshes;
    TQ3TriMeshData** meshes;  // "GMSH"; not owning
};

struct TQ3MetaFile {
    int32_t numTextures;
    TQ3TextureShader* textures;  // "TXSU", in order of first appearance
    int32_t numMeshes;
    TQ3TriMeshData** meshes;     // "MLST", file order; owns the meshes
    int32_t numTopLevelGroups;
    TQ3MeshList* topLevelGroups; // "GLST", one per model
};

// Raised by an end-of-data chunk (type 0); loading catches it and keeps what was read.
class Q3MetaFile_EarlyEOFException : public std::runtime_error {
public:
    Q3MetaFile_EarlyEOFException() : std::runtime_error("Early EOF in 3DMF") {}
};

// An empty metafile record.
TQ3MetaFile* Q3MetaFile_New();

// Releases the pixmaps and images, the meshes, the group arrays and the record.
void Q3MetaFile_Dispose(TQ3MetaFile* metaFile);

// Reads the data fork of a 3DMF file; null when the file cannot be opened. Refused or
// corrupt content raises a runtime error.
TQ3MetaFile* Q3MetaFile_Load3DMF(const FSSpec* spec);

// Reads a 3DMF file from a stream whose offset 0 is the file's first byte.
TQ3MetaFile* Q3MetaFile_Load3DMF(std::istream& stream);

// Reads a 3DMF file held in memory.
TQ3MetaFile* Q3MetaFile_Load3DMF(const void* data, size_t size);
