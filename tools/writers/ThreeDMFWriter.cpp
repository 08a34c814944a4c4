/*
 * Turns a model description into one big-endian byte string by walking models, meshes and textures
 * depth first, and can save the result. The chunk builder keeps a stack of open chunks, so sizes
 * are patched in as each chunk closes and every begin needs its end in reverse order. While meshes
 * are written, each newly shared texture container leaves its file offset in a list; after the
 * outer container closes, that list becomes the table of contents and its position is patched into
 * the header. Inconsistent input throws midway, and the partial bytes are dropped with the writer.
 */
#include "ThreeDMFWriter.h"

#include "toolbox/MacTypes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

namespace ThreeDMF {

// The fields add up to 4 + 4 + 2 + 2 + 4 + 8 = 24 bytes, which puts the table of contents offset
// at byte 16. Must be the first thing written, because that offset is later patched at a fixed
// position.
void ChunkWriter::WriteHeader(uint64_t tocOffset, uint16_t minorVersion, uint16_t majorVersion, uint32_t flags,
                              uint32_t headerLength)
{
    U32(FOUR_CC("3DMF"));
    U32(headerLength);
    U16(majorVersion);
    U16(minorVersion);
    U32(flags);
    U64(tocOffset);
}

// Remembers where the chunk starts rather than where its size field is, as both the size patch and
// a table of contents entry are derived from the start.
size_t ChunkWriter::BeginChunk(uint32_t type)
{
    size_t offset = bytes_.size();
    U32(type);
    U32(0);
    openChunks_.push_back(offset);
    return offset;
}

// Closes the innermost open chunk. The stored size leaves out the chunk's own 8 bytes of type and
// size but includes nested chunks whole: a chunk begun at 24 that holds one empty chunk ends at
// 40, so its size is 40 - 24 - 8 = 8.
void ChunkWriter::EndChunk()
{
    if (openChunks_.empty())
        throw std::logic_error("ChunkWriter: no open chunk");
    size_t offset = openChunks_.back();
    openChunks_.pop_back();
    PatchU32(offset + 4, uint32_t(bytes_.size() - offset - 8));
}

// Knows its size beforehand and so never touches the stack of open chunks. With no words it is a
// bare 8-byte chunk of size 0.
void ChunkWriter::WriteChunk(uint32_t type, const std::vector<uint32_t>& words)
{
    U32(type);
    U32(uint32_t(words.size() * 4));
    for (uint32_t word : words)
        U32(word);
}

void ChunkWriter::U8(uint8_t value)
{
    bytes_.push_back(char(value));
}

// The wider writers split their value into halves, high half first, down to single bytes. The byte
// order therefore does not depend on the host: 0x1234 becomes 12 34.
void ChunkWriter::U16(uint16_t value)
{
    U8(uint8_t(value >> 8));
    U8(uint8_t(value));
}

void ChunkWriter::U32(uint32_t value)
{
    U16(uint16_t(value >> 16));
    U16(uint16_t(value));
}

void ChunkWriter::U64(uint64_t value)
{
    U32(uint32_t(value >> 32));
    U32(uint32_t(value));
}

// Writes the float's bit pattern, not a converted number: 1.0f goes out as 3F 80 00 00.
void ChunkWriter::F32(float value)
{
    U32(std::bit_cast<uint32_t>(value));
}

void ChunkWriter::Bytes(const void* data, size_t size)
{
    bytes_.append(static_cast<const char*>(data), size);
}

void ChunkWriter::Zeros(size_t count)
{
    bytes_.append(count, '\0');
}

// Replaces bytes in place without moving the end of the data. The at() call throws
// std::out_of_range if the offset reaches past what has been written.
void ChunkWriter::PatchU32(size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes_.at(offset + size_t(i)) = char(uint8_t(value >> (24 - 8 * i)));
}

void ChunkWriter::PatchU64(size_t offset, uint64_t value)
{
    PatchU32(offset, uint32_t(value >> 32));
    PatchU32(offset + 4, uint32_t(value));
}

namespace {

// The first three say what an attribute array holds, the last two which elements it belongs to.
// Vertex and face normals share one attribute type and differ only in the second value.
enum : uint32_t {
    kAttributeSurfaceUV = 1,
    kAttributeNormal = 3,
    kAttributeDiffuseColor = 5,
    kArrayTriangles = 0,
    kArrayVertices = 2,
};

uint32_t BytesPerPixel(uint32_t pixelType)
{
    switch (pixelType) {
    case 0:
    case 1:
        return 4;
    case 2:
    case 3:
        return 2;
    default:
        throw std::invalid_argument("Write3DMF: unsupported pixel type");
    }
}

// One shared texture container: the number that references use, the file offset of the container's
// first byte, and its chunk type.
struct TocEntry {
    uint32_t referenceNumber;
    uint64_t location;
    uint32_t objectType;
};

// Holds the state of a single run. Write may be called once per object, since the bytes, entries
// and texture numbers would otherwise pile up. The model file is kept by reference and must
// outlive the writer.
class ModelFileWriter {
public:
    explicit ModelFileWriter(const ModelFile& file) : file_(file) {}

    std::string Write()
    {
        // The offset is 0 for now because the table's position is unknown until all meshes are
        // out; it stays 0 if no texture was shared.
        out_.WriteHeader(0, file_.minorVersion);
        out_.BeginChunk(FOUR_CC("cntr"));
        for (const Model& model : file_.models)
            WriteModel(model);
        out_.EndChunk();

        if (!toc_.empty()) {
            size_t tocOffset = out_.Size();
            out_.BeginChunk(FOUR_CC("toc "));
            out_.U64(0);                      // next table of contents
            out_.U32(uint32_t(toc_.size()));  // reference seed
            out_.U32(0);                      // type seed
            out_.U32(1);                      // entry type
            // Matches the three fields written per entry below: 4 + 8 + 4 bytes.
            out_.U32(16);                     // entry size
            out_.U32(uint32_t(toc_.size()));
            for (const TocEntry& entry : toc_) {
                out_.U32(entry.referenceNumber);
                out_.U64(entry.location);
                out_.U32(entry.objectType);
            }
            out_.EndChunk();
            // Byte 16 is the offset field in the header.
            out_.PatchU64(16, tocOffset);
        }

        out_.Zeros(file_.trailingZeros);
        return out_.Data();
    }

private:
    void WriteModel(const Model& model)
    {
        if (model.group == GroupKind::Container) {
            out_.BeginChunk(FOUR_CC("cntr"));
            for (const Mesh& mesh : model.meshes)
                WriteMesh(mesh);
            out_.EndChunk();
        } else {
            // This chunk closes before the meshes, so its size covers only the 8-byte group
            // object. The meshes follow as siblings up to the end marker, whereas the container
            // form encloses them and counts them in its size.
            out_.BeginChunk(FOUR_CC("bgng"));
            out_.WriteChunk(FOUR_CC("dspg"));  // the group object: a display group
            out_.EndChunk();
            for (const Mesh& mesh : model.meshes)
                WriteMesh(mesh);
            out_.WriteChunk(FOUR_CC("endg"));
        }
    }

    // Checks the mesh before writing any of it, then emits the geometry, the attribute arrays and
    // finally the material. Empty arrays are left out altogether.
    void WriteMesh(const Mesh& mesh)
    {
        const size_t numPoints = mesh.points.size();
        if (numPoints > 65535)
            throw std::invalid_argument("Write3DMF: more than 65535 points");
        auto checkPerVertex = [&](size_t count) {
            if (count != 0 && count != numPoints)
                throw std::invalid_argument("Write3DMF: vertex attribute count differs from point count");
        };
        checkPerVertex(mesh.normals.size());
        checkPerVertex(mesh.uvs.size());
        checkPerVertex(mesh.colors.size());
        if (!mesh.faceNormals.empty() && mesh.faceNormals.size() != mesh.triangles.size())
            throw std::invalid_argument("Write3DMF: face normal count differs from triangle count");
        // The size is cast to int so that -1, meaning no texture, is compared as a signed number;
        // against an unsigned size it would look huge and be rejected.
        if (mesh.textureIndex >= int(file_.textures.size()) || mesh.textureIndex < -1)
            throw std::invalid_argument("Write3DMF: bad texture index");

        out_.BeginChunk(FOUR_CC("cntr"));
        WriteTriMesh(mesh);

        if (!mesh.uvs.empty()) {
            BeginAttributeArray(kAttributeSurfaceUV, kArrayVertices);
            for (const TQ3Param2D& uv : mesh.uvs) {
                out_.F32(uv.u);
                out_.F32(uv.v);
            }
            out_.EndChunk();
        }
        if (!mesh.normals.empty()) {
            BeginAttributeArray(kAttributeNormal, kArrayVertices);
            for (const TQ3Vector3D& n : mesh.normals) {
                out_.F32(n.x);
                out_.F32(n.y);
                out_.F32(n.z);
            }
            out_.EndChunk();
        }
        if (!mesh.colors.empty()) {
            BeginAttributeArray(kAttributeDiffuseColor, kArrayVertices);
            for (const TQ3ColorRGB& c : mesh.colors) {
                out_.F32(c.r);
                out_.F32(c.g);
                out_.F32(c.b);
            }
            out_.EndChunk();
        }
        if (!mesh.faceNormals.empty()) {
            BeginAttributeArray(kAttributeNormal, kArrayTriangles);
            for (const TQ3Vector3D& n : mesh.faceNormals) {
                out_.F32(n.x);
                out_.F32(n.y);
                out_.F32(n.z);
            }
            out_.EndChunk();
        }

        if (mesh.diffuseColor || mesh.transparency || mesh.textureIndex >= 0) {
            // The shader container must come last: closing it ends the mesh's attributes.
            out_.BeginChunk(FOUR_CC("cntr"));
            out_.WriteChunk(FOUR_CC("attr"));
            if (mesh.diffuseColor) {
                out_.BeginChunk(FOUR_CC("kdif"));
                out_.F32(mesh.diffuseColor->r);
                out_.F32(mesh.diffuseColor->g);
                out_.F32(mesh.diffuseColor->b);
                out_.EndChunk();
            }
            if (mesh.transparency) {
                out_.BeginChunk(FOUR_CC("kxpr"));
                // One transparency value is repeated for the three colour channels.
                for (int i = 0; i < 3; i++)
                    out_.F32(*mesh.transparency);
                out_.EndChunk();
            }
            if (mesh.textureIndex >= 0)
                WriteTextureShaderOrReference(mesh.textureIndex);
            out_.EndChunk();
        }
        out_.EndChunk();
    }

    void WriteTriMesh(const Mesh& mesh)
    {
        const size_t numPoints = mesh.points.size();
        out_.BeginChunk(FOUR_CC("tmsh"));
        out_.U32(uint32_t(mesh.triangles.size()));
        out_.U32(0);  // triangle attribute types
        out_.U32(0);  // edges
        out_.U32(0);  // edge attribute types
        out_.U32(uint32_t(numPoints));
        out_.U32(0);  // vertex attribute types
        for (const auto& triangle : mesh.triangles) {
            for (uint16_t index : triangle) {
                // The index width follows from the point count, not from the indices: 255 points
                // use one byte each, 256 points use two. No padding follows, so a single triangle
                // on 3 points takes 3 bytes and the coordinates start right behind it.
                if (numPoints <= 255)
                    out_.U8(uint8_t(index));
                else
                    out_.U16(index);
            }
        }
        for (const TQ3Point3D& p : mesh.points) {
            out_.F32(p.x);
            out_.F32(p.y);
            out_.F32(p.z);
        }
        // Given bounds are written as they are, without comparing them with the points.
        TQ3BoundingBox box = mesh.bounds ? *mesh.bounds : BoundsOf(mesh.points);
        out_.F32(box.min.x);
        out_.F32(box.min.y);
        out_.F32(box.min.z);
        out_.F32(box.max.x);
        out_.F32(box.max.y);
        out_.F32(box.max.z);
        out_.U32(uint32_t(box.isEmpty));
        out_.EndChunk();
    }

    // Starts from the first point instead of the origin, so x values of 5 and 8 give 5 to 8 and
    // not 0 to 8. Without points the box is all zeros and flagged empty.
    static TQ3BoundingBox BoundsOf(const std::vector<TQ3Point3D>& points)
    {
        TQ3BoundingBox box{{0, 0, 0}, {0, 0, 0}, 1};
        if (points.empty())
            return box;
        box = {points[0], points[0], 0};
        for (const TQ3Point3D& p : points) {
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
        }
        return box;
    }

    // Leaves the chunk open: the caller appends the values, one group of floats per vertex or
    // triangle, and must then call EndChunk.
    void BeginAttributeArray(uint32_t attributeType, uint32_t positionOfArray)
    {
        out_.BeginChunk(FOUR_CC("atar"));
        out_.U32(attributeType);
        out_.U32(0);  // reserved
        out_.U32(positionOfArray);
        out_.U32(0);  // position in array
        out_.U32(0);  // use flag
    }

    // With sharing on, the first use of a texture writes the full container and later uses write
    // only its reference number. With sharing off nothing is recorded, so every use gets a full
    // copy and no table of contents appears.
    void WriteTextureShaderOrReference(int textureIndex)
    {
        auto written = referenceOfTexture_.find(textureIndex);
        if (file_.shareTextures && written != referenceOfTexture_.end()) {
            out_.WriteChunk(FOUR_CC("rfrn"), {written->second});
            return;
        }

        size_t location = out_.BeginChunk(FOUR_CC("cntr"));
        const Texture& texture = file_.textures[size_t(textureIndex)];
        out_.WriteChunk(FOUR_CC("txsu"));
        if (texture.hasShaderData)
            out_.WriteChunk(FOUR_CC("shdr"), {texture.boundaryU, texture.boundaryV});
        WriteImage(texture);
        out_.EndChunk();

        if (file_.shareTextures) {
            // Numbers start at 1 and follow the order of first use: if texture 4 is met before
            // texture 0, they become references 1 and 2.
            uint32_t referenceNumber = uint32_t(toc_.size() + 1);
            toc_.push_back({referenceNumber, location, FOUR_CC("cntr")});
            referenceOfTexture_[textureIndex] = referenceNumber;
        }
    }

    // Pixels arrive as packed rows and may be spread out to a wider row in the file. Their bytes
    // are copied unchanged; the byte order is only recorded, not applied.
    void WriteImage(const Texture& texture)
    {
        const uint32_t bytesPerPixel = BytesPerPixel(texture.pixelType);
        const size_t packedRowBytes = size_t(texture.width) * bytesPerPixel;
        const size_t rowBytes = texture.rowBytes ? texture.rowBytes : packedRowBytes;
        if (rowBytes < packedRowBytes)
            throw std::invalid_argument("Write3DMF: rowBytes smaller than a row of pixels");
        if (texture.pixels.size() != packedRowBytes * texture.height)
            throw std::invalid_argument("Write3DMF: pixel data size differs from width x height");

        if (texture.chunk == TextureChunk::Mipmap) {
            out_.BeginChunk(FOUR_CC("txmm"));
            out_.U32(0);  // no mipmaps
            out_.U32(texture.pixelType);
            out_.U32(0);  // bit order
            out_.U32(texture.byteOrder);
            out_.U32(texture.width);
            out_.U32(texture.height);
            out_.U32(uint32_t(rowBytes));
            out_.U32(0);  // offset
        } else {
            out_.BeginChunk(FOUR_CC("txpm"));
            out_.U32(texture.width);
            out_.U32(texture.height);
            out_.U32(uint32_t(rowBytes));
            out_.U32(8 * bytesPerPixel);
            out_.U32(texture.pixelType);
            out_.U32(0);  // bit order
            out_.U32(texture.byteOrder);
        }
        // Three 16-bit pixels make 6 bytes, so with rowBytes 8 each row gains 2 zeros.
        for (uint32_t row = 0; row < texture.height; row++) {
            out_.Bytes(texture.pixels.data() + row * packedRowBytes, packedRowBytes);
            out_.Zeros(rowBytes - packedRowBytes);
        }
        size_t imageBytes = rowBytes * texture.height;
        // Rounds the image up to a multiple of 4 inside the chunk, so the chunk size includes the
        // padding: 6 bytes gain 2, while 8 gain none thanks to the outer modulo.
        out_.Zeros((4 - imageBytes % 4) % 4);
        out_.EndChunk();
    }

    const ModelFile& file_;
    ChunkWriter out_;
    std::vector<TocEntry> toc_;
    std::map<int, uint32_t> referenceOfTexture_;
};

}  // namespace

std::string Write3DMF(const ModelFile& file)
{
    return ModelFileWriter(file).Write();
}

void Save3DMF(const ModelFile& file, const std::filesystem::path& path)
{
    // The bytes are complete before the file is opened, so a rejected model does not truncate an
    // existing file. Folders are not created here; a missing one ends in the throw below.
    std::string bytes = Write3DMF(file);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("Save3DMF: cannot write " + path.string());
}

}  // namespace ThreeDMF
