// Helpers of the content suites over the shared generated pack: its model files read
// by the game's 3DMF reader, and their extents.
#pragma once

#include "GeneratedPack.h"
#include "toolbox/Q3MetaFile.h"

#include <memory>
#include <string>

struct MetaFileDeleter {
    void operator()(TQ3MetaFile* m) const { Q3MetaFile_Dispose(m); }
};
using MetaFilePtr = std::unique_ptr<TQ3MetaFile, MetaFileDeleter>;

// A model file of the shared pack read by the game's 3DMF reader (null when it fails).
inline MetaFilePtr LoadPackModels(const std::string& relative)
{
    const std::string bytes = TestSupport::ReadFile(SharedGeneratedPack().Data() / relative);
    return MetaFilePtr(Q3MetaFile_Load3DMF(bytes.data(), bytes.size()));
}

// The box around every point of one model of a loaded file.
struct Extent {
    TQ3Point3D min{1e9f, 1e9f, 1e9f};
    TQ3Point3D max{-1e9f, -1e9f, -1e9f};
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    float Depth() const { return max.z - min.z; }
};

inline Extent ModelExtent(const TQ3MetaFile& file, int model)
{
    Extent e;
    const TQ3MeshList& group = file.topLevelGroups[model];
    for (int m = 0; m < group.numMeshes; m++) {
        const TQ3TriMeshData* mesh = group.meshes[m];
        for (int p = 0; p < mesh->numPoints; p++) {
            const TQ3Point3D& q = mesh->points[p];
            e.min = {std::min(e.min.x, q.x), std::min(e.min.y, q.y), std::min(e.min.z, q.z)};
            e.max = {std::max(e.max.x, q.x), std::max(e.max.y, q.y), std::max(e.max.z, q.z)};
        }
    }
    return e;
}
