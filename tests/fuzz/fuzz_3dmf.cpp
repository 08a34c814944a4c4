// Model files: loaded by FSSpec as the model groups load them, then every
// array that drawing and the bounding-box pass read is walked.
#include "FuzzSupport.h"

#include "objects/ModelGroups.h"
#include "toolbox/Q3MetaFile.h"

#include <memory>

namespace {

struct MetaFileDeleter {
    void operator()(TQ3MetaFile* file) const { Q3MetaFile_Dispose(file); }
};

// Reads what drawing reads: the points of every indexed triangle, the optional
// vertex arrays, and for a textured mesh its texture coordinates and image.
float TouchMesh(const TQ3MetaFile& file, const TQ3TriMeshData& mesh)
{
    float sum = 0;
    for (int32_t t = 0; t < mesh.numTriangles; t++)
        for (uint16_t index : mesh.triangles[t].pointIndices)
            sum += mesh.points[index].x;
    for (int32_t i = 0; i < mesh.numPoints; i++) {
        if (mesh.hasVertexNormals)
            sum += mesh.vertexNormals[i].x;
        if (mesh.hasVertexColors)
            sum += mesh.vertexColors[i].r;
    }
    if (mesh.textureIndex >= 0) {
        if (mesh.textureIndex >= file.numTextures)
            __builtin_trap();
        for (int32_t i = 0; i < mesh.numPoints; i++)
            sum += mesh.vertexUVs[i].u;
        const TQ3Pixmap* pixmap = file.textures[mesh.textureIndex].pixmap;
        if (pixmap && pixmap->width && pixmap->height)
            sum += pixmap->image[size_t(pixmap->rowBytes) * pixmap->height - 1];
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const FSSpec spec = Fuzz::WriteDataFile("Fuzz.3dmf", data, size);

    Fuzz::Guarded([&] {
        std::unique_ptr<TQ3MetaFile, MetaFileDeleter> file(Q3MetaFile_Load3DMF(&spec));
        if (!file)
            return;
        volatile float sink = 0;
        for (int32_t g = 0; g < file->numTopLevelGroups; g++) {
            const TQ3MeshList& group = file->topLevelGroups[g];
            if (group.numMeshes == 0)
                continue;
            for (int32_t m = 0; m < group.numMeshes; m++)
                sink = sink + TouchMesh(*file, *group.meshes[m]);
            TQ3BoundingBox box;
            QD3D_CalcObjectBoundingBox(group.numMeshes, group.meshes, &box);
        }
    });
    return 0;
}
