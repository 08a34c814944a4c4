// Writer of binary 3DMF model files in exactly the subset the game's loader reads
// (big-endian, version 1.6): one outer container holding one container or begin/end
// group per model; per mesh a container with the triangle mesh, its vertex attribute
// arrays and an attribute set with material and texture shader. A texture used by
// several meshes is written once and reached through the table of contents.
#pragma once

#include "toolbox/Q3Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ThreeDMF {

// Big-endian byte builder with nested chunks: BeginChunk writes the type and a size
// placeholder that the matching EndChunk fills in. Tests use it to build files the
// model writer would never produce.
class ChunkWriter {
public:
    // The 24-byte file header.
    void WriteHeader(uint64_t tocOffset = 0, uint16_t minorVersion = 6, uint16_t majorVersion = 1,
                     uint32_t flags = 0, uint32_t headerLength = 16);

    // Returns the file offset of the chunk's first byte.
    size_t BeginChunk(uint32_t type);
    void EndChunk();
    // A chunk of the given 32-bit words.
    void WriteChunk(uint32_t type, const std::vector<uint32_t>& words = {});

    void U8(uint8_t value);
    void U16(uint16_t value);
    void U32(uint32_t value);
    void U64(uint64_t value);
    void F32(float value);
    void Bytes(const void* data, size_t size);
    void Zeros(size_t count);
    void PatchU32(size_t offset, uint32_t value);
    void PatchU64(size_t offset, uint64_t value);

    size_t Size() const { return bytes_.size(); }
    const std::string& Data() const { return bytes_; }

private:
    std::string bytes_;
    std::vector<size_t> openChunks_;
};

enum class TextureChunk { Mipmap, Pixmap };  // "txmm" or "txpm"
enum class GroupKind { Container, BeginEndGroup };  // "cntr" or "bgng" ... "endg"

struct Texture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixelType = 3;       // 0 RGB32, 1 ARGB32, 2 RGB16 (5-5-5), 3 ARGB16 (1-5-5-5)
    uint32_t byteOrder = 0;       // of pixels: 0 big-endian (QuickDraw 3D's), 1 little-endian
    std::vector<uint8_t> pixels;  // height packed rows of width x bytes-per-pixel bytes
    TextureChunk chunk = TextureChunk::Mipmap;
    uint32_t rowBytes = 0;        // 0: packed; more pads each row with zeros in the file
    // Shader data ("shdr"). The loader writes it into the newest shader, so only give it
    // to textures that no mesh reaches again after a later texture appeared.
    bool hasShaderData = false;
    uint32_t boundaryU = 0;
    uint32_t boundaryV = 0;
};

struct Mesh {
    std::vector<TQ3Point3D> points;  // at most 65535; up to 255 use one-byte indices
    std::vector<std::array<uint16_t, 3>> triangles;
    std::vector<TQ3Vector3D> normals;      // per vertex, or empty
    std::vector<TQ3Param2D> uvs;           // per vertex as stored in 3DMF (v grows upward; the loader keeps 1 - v)
    std::vector<TQ3ColorRGB> colors;       // per vertex, or empty
    std::vector<TQ3Vector3D> faceNormals;  // per triangle, or empty; the loader skips them
    std::optional<TQ3ColorRGB> diffuseColor;  // "kdif"
    std::optional<float> transparency;        // "kxpr": the loaded diffuseColor.a
    int textureIndex = -1;                    // into ModelFile::textures, or -1
    std::optional<TQ3BoundingBox> bounds;     // default: the box around the points
};

struct Model {
    std::vector<Mesh> meshes;
    GroupKind group = GroupKind::Container;
};

// Textures are numbered by the loader in order of first use by a mesh; textures that
// no mesh uses are not written.
struct ModelFile {
    std::vector<Model> models;
    std::vector<Texture> textures;
    bool shareTextures = true;  // false: every mesh carries its own copy of the shader
    uint16_t minorVersion = 6;
    size_t trailingZeros = 0;   // zero bytes after the content; 8 or more form an end-of-data chunk
};

// The file's bytes. Inconsistent input (array sizes, pixel counts, texture indices,
// more than 65535 points) fails with std::invalid_argument.
std::string Write3DMF(const ModelFile& file);
void Save3DMF(const ModelFile& file, const std::filesystem::path& path);

}  // namespace ThreeDMF
