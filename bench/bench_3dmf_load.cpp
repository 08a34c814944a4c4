// Throughput of the 3DMF loader on a ~5 MB model file made by the writer: textured,
// fully attributed meshes spread over several models, with shared texture shaders.
#include "toolbox/Q3MetaFile.h"
#include "writers/ThreeDMFWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Builds a model file in memory once, then times parsing it. GridMesh and CheckerTexture supply
// geometry and pixels, SampleFile assembles and serialises them on first use, and BM_Load3DMF
// loads those same bytes in each iteration. GridMesh needs a side of at least 2, because it
// divides by side - 1, and at most 256, so that vertex indices fit in 16 bits.
ThreeDMF::Mesh GridMesh(int side, float offset, int textureIndex)
{
    ThreeDMF::Mesh mesh;
    for (int z = 0; z < side; z++) {
        for (int x = 0; x < side; x++) {
            float fx = float(x) / float(side - 1), fz = float(z) / float(side - 1);
            mesh.points.push_back({fx * 100 + offset, std::sin(fx * 6) * std::cos(fz * 6) * 10, fz * 100});
            mesh.normals.push_back({0, 1, 0});
            mesh.uvs.push_back({fx, fz});
            mesh.colors.push_back({fx, fz, 0.5f});
        }
    }
    for (int z = 0; z + 1 < side; z++) {
        for (int x = 0; x + 1 < side; x++) {
            // Row by row, as the points were pushed: with side 32, column 1 of row 2 is vertex 65.
            auto at = [side](int px, int pz) { return uint16_t(pz * side + px); };
            mesh.triangles.push_back({at(x, z), at(x, z + 1), at(x + 1, z)});
            mesh.triangles.push_back({at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    }
    mesh.diffuseColor = TQ3ColorRGB{0.8f, 0.8f, 0.8f};
    mesh.textureIndex = textureIndex;
    return mesh;
}

ThreeDMF::Texture CheckerTexture(uint32_t size, uint32_t pixelType)
{
    ThreeDMF::Texture texture;
    texture.width = size;
    texture.height = size;
    texture.pixelType = pixelType;
    texture.byteOrder = 0;
    // Type 3 at size 256 thus fills 131,072 bytes, and type 1 at the same size 262,144.
    uint32_t bytesPerPixel = pixelType >= 2 ? 2 : 4;
    for (uint32_t y = 0; y < size; y++)
        for (uint32_t x = 0; x < size; x++)
            for (uint32_t b = 0; b < bytesPerPixel; b++)
                texture.pixels.push_back(((x / 8 + y / 8) % 4 == 0) ? 0 : uint8_t(0x80 | (x + b)));
    return texture;
}

const std::string& SampleFile()
{
    static const std::string bytes = [] {
        ThreeDMF::ModelFile file;
        file.textures.push_back(CheckerTexture(256, 3));
        file.textures.push_back(CheckerTexture(256, 1));
        file.textures.push_back(CheckerTexture(128, 2));
        // 80 meshes of 1,024 vertices and 1,922 triangles each; the index modulo 3 makes them
        // share the three textures.
        for (int model = 0; model < 10; model++) {
            ThreeDMF::Model m;
            for (int i = 0; i < 8; i++)
                m.meshes.push_back(GridMesh(32, float(i) * 100, (model + i) % 3));
            file.models.push_back(m);
        }
        return ThreeDMF::Write3DMF(file);
    }();
    return bytes;
}

void BM_Load3DMF(benchmark::State& state)
{
    // Fetched before the loop, so building the file is not timed.
    const std::string& bytes = SampleFile();
    for (auto _ : state) {
        TQ3MetaFile* metaFile = Q3MetaFile_Load3DMF(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(metaFile);
        // Disposal sits inside the loop, so the reported time includes it; without it each
        // iteration would leave a loaded file behind.
        Q3MetaFile_Dispose(metaFile);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_Load3DMF)->Unit(benchmark::kMillisecond);
