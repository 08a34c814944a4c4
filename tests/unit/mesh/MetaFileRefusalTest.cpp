// Files the 3DMF loader must refuse, hostile files, and truncated or corrupted files.
#include "MeshTestSupport.h"

#include "toolbox/MacTypes.h"
#include "writers/ThreeDMFWriter.h"

#include <cstring>
#include <functional>
#include <random>

using MeshTest::ExpectError;
using MeshTest::Load;
using MeshTest::MetaFilePtr;
using ThreeDMF::ChunkWriter;

namespace {

using Body = std::function<void(ChunkWriter&)>;

// Assembles small 3DMF files chunk by chunk and checks that the loader rejects each with the
// expected message, or that it at least ends in an exception. A Body is a function that writes
// chunks; FileWith puts a header in front and returns the bytes, while InMesh first opens a
// container with a valid triangle. Tables of RefusalCase pair such bodies with messages. The later
// tests give huge counts, cyclic or multiplying references, and truncated or corrupted copies of a
// complete file.
std::string FileWith(const Body& body)
{
    ChunkWriter w;
    w.WriteHeader();
    body(w);
    return w.Data();
}

// The 24-byte head of a "tmsh" chunk plus zeros up to the 52-byte minimum.
std::vector<uint32_t> TriMeshWords(uint32_t numTriangles, uint32_t numPoints, uint32_t numEdges = 0,
                                   uint32_t numEdgeAttributeTypes = 0)
{
    // The words are in file order, which differs from the parameter order: the point count is the
    // fifth word. Thirteen words make the 52 bytes, so a refusal comes from the counts and not
    // from the size check.
    std::vector<uint32_t> words = {numTriangles, 0, numEdges, numEdgeAttributeTypes, numPoints, 0};
    words.resize(13, 0);
    return words;
}

// A valid mesh of one triangle (0, 1, 2) over three points.
void WriteTriangle(ChunkWriter& w)
{
    w.BeginChunk(FOUR_CC("tmsh"));
    for (uint32_t word : {1u, 0u, 0u, 0u, 3u, 0u})
        w.U32(word);
    // Up to 255 points, an index takes one byte.
    for (uint8_t index : {0, 1, 2})
        w.U8(index);
    // Nine floats are the three points; the other six and the word after them are the 28 bytes of
    // the bounding box.
    for (int i = 0; i < 9 + 6; i++)
        w.F32(0);
    w.U32(0);
    w.EndChunk();
}

void WriteAttributeArray(ChunkWriter& w, uint32_t type, uint32_t position, std::vector<uint32_t> extra = {},
                         uint32_t positionInArray = 0, uint32_t useFlag = 0, uint32_t reserved = 0)
{
    // The reserved word comes second in the file but last in the parameter list, since nearly all
    // callers leave it at zero. The attribute data follows these five words directly.
    std::vector<uint32_t> words = {type, reserved, position, positionInArray, useFlag};
    words.insert(words.end(), extra.begin(), extra.end());
    w.WriteChunk(FOUR_CC("atar"), words);
}

// Mesh, then the given chunks, inside one mesh container.
Body InMesh(const Body& after)
{
    // The body is captured by value because the returned function runs later, when the argument
    // may be gone.
    return [after](ChunkWriter& w) {
        w.BeginChunk(FOUR_CC("cntr"));
        WriteTriangle(w);
        after(w);
        w.EndChunk();
    };
}

std::vector<uint32_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint32_t> words;
    for (float v : values) {
        uint32_t word;
        // The bit pattern is copied, not converted, because WriteChunk takes whole words: 0.5f
        // must become 0x3F000000 and not 0.
        std::memcpy(&word, &v, 4);
        words.push_back(word);
    }
    return words;
}

// A "txmm" chunk with the given header words and image bytes (padded to 4).
void WriteMipmap(ChunkWriter& w, uint32_t useMipmapping, uint32_t pixelType, uint32_t bitOrder, uint32_t width,
                 uint32_t height, uint32_t rowBytes, uint32_t offset, size_t imageBytes)
{
    w.BeginChunk(FOUR_CC("txmm"));
    // Eight words make the 32-byte header. The fixed zero in fourth place is the byte order,
    // big-endian.
    for (uint32_t word : {useMipmapping, pixelType, bitOrder, 0u, width, height, rowBytes, offset})
        w.U32(word);
    // The size is rounded up to a multiple of 4, so 2 image bytes are written as 4, while 8 stay
    // 8.
    w.Zeros((imageBytes + 3) & ~size_t(3));
    w.EndChunk();
}

// Appends a table of contents and points the header at it.
void WriteTOC(ChunkWriter& w, const std::vector<std::pair<uint32_t, uint64_t>>& entries, uint32_t entryType = 1,
              uint32_t entrySize = 16)
{
    // BeginChunk returns the position of the chunk in the file, which the header and the entries
    // use as an address.
    size_t offset = w.BeginChunk(FOUR_CC("toc "));
    w.U64(0);
    w.U32(0);
    w.U32(0);
    w.U32(entryType);
    w.U32(entrySize);
    w.U32(uint32_t(entries.size()));
    for (auto [reference, location] : entries) {
        // Reference, 64-bit location and type take 4 + 8 + 4 = 16 bytes, the default entry size. A
        // caller that passes another entrySize changes only the declared number, not these bytes.
        w.U32(reference);
        w.U64(location);
        w.U32(FOUR_CC("cntr"));
    }
    w.EndChunk();
    // The header was written before this position was known, so its 64-bit field at byte 16 is
    // filled in now. WriteHeader must have run first.
    w.PatchU64(16, offset);
}

struct RefusalCase {
    const char* message;
    Body body;
};

}  // namespace

TEST(MetaFileRefusal, BadHeaders)
{
    struct HeaderCase {
        const char* message;
        std::function<void(ChunkWriter&)> header;
    };
    // The cases show the argument order of WriteHeader: position of the table of contents, minor
    // version, major version, flags, header length. Each changes one value and leaves the others
    // acceptable.
    const HeaderCase cases[] = {
        {"Not a 3DMF file", [](ChunkWriter& w) { w.WriteChunk(FOUR_CC("3DMG"), {0, 0, 0, 0}); }},
        {"Bad header length", [](ChunkWriter& w) { w.WriteHeader(0, 6, 1, 0, 12); }},
        {"Unsupported 3DMF version", [](ChunkWriter& w) { w.WriteHeader(0, 4); }},
        {"Unsupported 3DMF version", [](ChunkWriter& w) { w.WriteHeader(0, 6, 2); }},
        {"Database or Stream aren't supported", [](ChunkWriter& w) { w.WriteHeader(0, 6, 1, 2); }},
        {"Expecting toc magic here",
         [](ChunkWriter& w) {
             // The header is 24 bytes long, so this address points at the chunk written next,
             // which has the wrong type for a table of contents.
             w.WriteHeader(24);
             w.WriteChunk(FOUR_CC("cntr"));
         }},
        {"only QD3D 1.5 3DMF TOCs are recognized",
         [](ChunkWriter& w) {
             w.WriteHeader();
             WriteTOC(w, {}, 2);
         }},
        {"incorrect tocEntrySize",
         [](ChunkWriter& w) {
             w.WriteHeader();
             WriteTOC(w, {}, 1, 12);
         }},
        {"Read past end of stream!", [](ChunkWriter& w) { w.WriteHeader(1000); }},
    };
    for (const HeaderCase& c : cases) {
        ChunkWriter w;
        c.header(w);
        ExpectError([&] { Load(w.Data()); }, c.message);
    }
}

TEST(MetaFileRefusal, EveryRefusedChunk)
{
    // The type array has five elements, four characters and the closing zero. Code and words are
    // stored by value in the returned function, which runs only in the loop at the end.
    auto chunk = [](const char (&type)[5], std::vector<uint32_t> words = {}) {
        return [code = FOUR_CC(type), words](ChunkWriter& w) { w.WriteChunk(code, words); };
    };
    auto atar = [](uint32_t type, uint32_t position, std::vector<uint32_t> extra = {}, uint32_t pia = 0,
                   uint32_t use = 0, uint32_t reserved = 0) {
        return [=](ChunkWriter& w) { WriteAttributeArray(w, type, position, extra, pia, use, reserved); };
    };
    // Three points with two floats each need six words. Normals and colours take three floats per
    // point, hence the nine words in the cases below.
    auto uvArray = [](ChunkWriter& w) { WriteAttributeArray(w, 1, 2, std::vector<uint32_t>(6, 0)); };
    // Running one body twice within the same mesh produces the duplicates; the first array or
    // texture is accepted and the second is refused.
    auto twice = [](Body body) {
        return [body](ChunkWriter& w) {
            body(w);
            body(w);
        };
    };

    // Bodies outside InMesh land at the top level, where no mesh is current. For the size cases
    // the payload is off by a word or so, for example 12 words or 48 bytes for "tmsh" where 52 is
    // the minimum.
    const RefusalCase cases[] = {
        {"unrecognized 3DMF chunk", chunk("xxxx")},
        {"illegal endg size", chunk("endg", {0})},
        {"illegal attr size", chunk("attr", {0})},
        {"nested meshes not supported", InMesh(WriteTriangle)},
        {"Illegal tmsh size", chunk("tmsh", std::vector<uint32_t>(12, 0))},
        {"edges are not supported", chunk("tmsh", TriMeshWords(0, 0, 1))},
        {"edge attributes are not supported", chunk("tmsh", TriMeshWords(0, 0, 0, 1))},
        {"Meshes exceeding 65535 vertices are not supported", chunk("tmsh", TriMeshWords(0, 65536))},
        {"Meshes exceeding 65535 vertices are not supported", chunk("tmsh", TriMeshWords(0, 0xFFFFFFFF))},
        {"3DMF parser: vertex index out of range",
         [](ChunkWriter& w) {
             w.BeginChunk(FOUR_CC("tmsh"));
             for (uint32_t word : {1u, 0u, 0u, 0u, 3u, 0u})
                 w.U32(word);
             // Three points allow indices 0 to 2, so 3 is the first value out of range. The chunk
             // is otherwise complete, with 36 bytes of points and 28 of bounding box.
             for (uint8_t index : {0, 3, 1})
                 w.U8(index);
             w.Zeros(9 * 4 + 28);
             w.EndChunk();
         }},
        {"3DMF parser: vertex index out of range",
         [](ChunkWriter& w) {
             w.BeginChunk(FOUR_CC("tmsh"));
             for (uint32_t word : {1u, 0u, 0u, 0u, 256u, 0u})
                 w.U32(word);
             // With 256 points the indices are two bytes wide and may go up to 255. Only in this
             // width can the file hold 256 at all.
             for (uint16_t index : {0, 1, 256})
                 w.U16(index);
             w.Zeros(256 * 12 + 28);
             w.EndChunk();
         }},
        {"Illegal atar size", chunk("atar", {1, 0, 2, 0})},
        {"no current mesh", atar(1, 2)},
        {"expected zero here", InMesh(atar(1, 2, {}, 0, 0, 1))},
        {"illegal attribute type", InMesh(atar(0, 2))},
        {"illegal attribute type", InMesh(atar(13, 2))},
        {"illegal position of array", InMesh(atar(1, 3))},
        {"unrecognized attribute use flag", InMesh(atar(1, 2, {}, 0, 2))},
        {"only face or vertex attributes are supported", InMesh(atar(3, 1))},
        {"unsupported combo", InMesh(atar(4, 2))},
        {"unsupported combo", InMesh(atar(1, 0))},
        {"PIA must be 0 for normals", InMesh(atar(3, 2, std::vector<uint32_t>(9, 0), 1))},
        {"current mesh already had a vertex UV array", InMesh(twice(uvArray))},
        {"current mesh already had a vertex normal array",
         InMesh(twice(atar(3, 2, std::vector<uint32_t>(9, 0))))},
        {"current mesh already had a vertex color array",
         InMesh(twice(atar(5, 2, std::vector<uint32_t>(9, 0))))},
        {"illegal kdif size", InMesh(chunk("kdif", {0, 0}))},
        {"stray kdif", chunk("kdif", {0, 0, 0})},
        {"illegal kxpr size", InMesh(chunk("kxpr", {0, 0, 0, 0}))},
        {"stray kxpr", chunk("kxpr", {0, 0, 0})},
        {"kxpr: expecting all components to be equal", InMesh(chunk("kxpr", Floats({0.5f, 0.5f, 0.6f})))},
        {"illegal txsu size", chunk("txsu", {0})},
        {"txmm: current mesh already has a texture", InMesh(twice(chunk("txsu")))},
        // Drawing would hand OpenGL a null texture-coordinate array.
        {"3DMF parser: textured mesh without texture coordinates", InMesh(chunk("txsu"))},
        {"txmm/txpm: no txsu opened", [](ChunkWriter& w) { WriteMipmap(w, 0, 3, 0, 1, 1, 2, 0, 2); }},
        {"txmm/txpm: no txsu opened", chunk("shdr", {1, 2})},
        {"illegal shdr size", chunk("shdr", {1})},
        {"illegal rfrn size", chunk("rfrn", {1, 2})},
        // A texture container inside the mesh's container ends the mesh's attributes.
        {"no current mesh", InMesh([](ChunkWriter& w) {
             // The array after this container is a valid one, so the refusal can only come from
             // the mesh being no longer current.
             w.BeginChunk(FOUR_CC("cntr"));
             w.WriteChunk(FOUR_CC("txsu"));
             w.EndChunk();
             WriteAttributeArray(w, 1, 2, std::vector<uint32_t>(6, 0));
         })},
    };
    for (const RefusalCase& c : cases)
        ExpectError([&] { Load(FileWith(c.body)); }, c.message);
}

// The coordinates may follow the texture: only a mesh that never gets any is refused.
TEST(MetaFileRefusal, TexturedMeshNeedsCoordinatesAnywhereInItsContainer)
{
    MetaFilePtr file = Load(FileWith(InMesh([](ChunkWriter& w) {
        // The texture comes first here, so the loader can't demand coordinates at this chunk; it
        // has to wait until the mesh is finished.
        w.WriteChunk(FOUR_CC("txsu"));
        WriteAttributeArray(w, 1, 2, std::vector<uint32_t>(6, 0));
    })));
    ASSERT_EQ(file->numMeshes, 1);
    EXPECT_EQ(file->meshes[0]->textureIndex, 0);
    EXPECT_NE(file->meshes[0]->vertexUVs, nullptr);
}

TEST(MetaFileRefusal, BadPixmaps)
{
    // An image chunk needs an open texture shader, without which it would be refused for that
    // reason and not for its own content.
    auto inShader = [](Body image) {
        return [image](ChunkWriter& w) {
            w.WriteChunk(FOUR_CC("txsu"));
            image(w);
        };
    };
    // The header words are width, height, row bytes, pixel size, pixel type, bit order and byte
    // order: seven words, or 28 bytes.
    auto pixmapChunk = [](std::vector<uint32_t> header, size_t imageBytes) {
        return [header, imageBytes](ChunkWriter& w) {
            w.BeginChunk(FOUR_CC("txpm"));
            for (uint32_t word : header)
                w.U32(word);
            w.Zeros(imageBytes);
            w.EndChunk();
        };
    };
    // The image size has to be row bytes times height, rounded up to 4. A 2 x 2 mipmap with 4-byte
    // rows needs 8 bytes, so 4 is refused. In the two row cases this sum does match: 0 x 100000 =
    // 0 and 4 x 2 = 8. Only comparing the row with the width finds them, as three 2-byte texels
    // need 6 bytes and the row has 4.
    const RefusalCase cases[] = {
        {"incorrect chunk header size", inShader([](ChunkWriter& w) { w.WriteChunk(FOUR_CC("txmm"), {0, 3, 0, 0, 1, 1, 2}); })},
        {"incorrect chunk header size", inShader(pixmapChunk({1, 1, 2, 16, 3, 0}, 0))},
        {"mipmapping not supported", inShader([](ChunkWriter& w) { WriteMipmap(w, 1, 3, 0, 1, 1, 2, 0, 2); })},
        {"unsupported texture offset", inShader([](ChunkWriter& w) { WriteMipmap(w, 0, 3, 0, 1, 1, 2, 4, 2); })},
        {"incorrect chunk size", inShader([](ChunkWriter& w) { WriteMipmap(w, 0, 3, 0, 2, 2, 4, 0, 4); })},
        {"incorrect chunk size", inShader(pixmapChunk({2, 1, 4, 16, 3, 0, 0}, 8))},
        {"unsupported bit order", inShader([](ChunkWriter& w) { WriteMipmap(w, 0, 3, 1, 1, 1, 2, 0, 2); })},
        {"unrecognized pixel type", inShader([](ChunkWriter& w) { WriteMipmap(w, 0, 4, 0, 1, 1, 2, 0, 2); })},
        {"unrecognized pixel type", inShader(pixmapChunk({1, 1, 4, 32, 6, 0, 0}, 4))},
        // Rows shorter than their pixels would make the image larger than the chunk.
        {"ParsePixmap: rowBytes too small for width",
         inShader([](ChunkWriter& w) { WriteMipmap(w, 0, 1, 0, 100000, 100000, 0, 0, 0); })},
        {"ParsePixmap: rowBytes too small for width",
         inShader([](ChunkWriter& w) { WriteMipmap(w, 0, 3, 0, 3, 2, 4, 0, 8); })},
    };
    for (const RefusalCase& c : cases)
        ExpectError([&] { Load(FileWith(c.body)); }, c.message);
}

TEST(MetaFileRefusal, UnknownReferenceIsAKeyedLookupError)
{
    // The file has no table of contents, so reference 7 can't be resolved. The test looks at the
    // exception type, as thrown by at() of the standard containers, and not at a message.
    std::string bytes = FileWith([](ChunkWriter& w) { w.WriteChunk(FOUR_CC("rfrn"), {7}); });
    EXPECT_THROW(Load(bytes), std::out_of_range);
}

TEST(MetaFileRefusal, LaterTOCEntryReplacesAnEarlierOne)
{
    ChunkWriter w;
    w.WriteHeader();
    w.BeginChunk(FOUR_CC("cntr"));
    w.BeginChunk(FOUR_CC("cntr"));
    WriteTriangle(w);
    WriteAttributeArray(w, 1, 2, std::vector<uint32_t>(6, 0));  // a textured mesh needs its coordinates
    w.WriteChunk(FOUR_CC("rfrn"), {5});
    w.EndChunk();
    w.EndChunk();
    // The shader stands after the mesh that refers to it, so the reference can only be followed
    // through the table of contents.
    size_t shader = w.BeginChunk(FOUR_CC("cntr"));
    w.WriteChunk(FOUR_CC("txsu"));
    w.EndChunk();
    // Both entries have the key 5. The first location lies far beyond the end of the file, so the
    // load succeeds only if the second one wins.
    WriteTOC(w, {{5, 999999}, {5, shader}});
    MetaFilePtr metaFile = Load(w.Data());
    ASSERT_EQ(metaFile->numTextures, 1);  // the top-level shader container is the same entry
    EXPECT_EQ(metaFile->meshes[0]->textureIndex, 0);
    // The shader container has no image chunk. Such a texture still counts as an entry, with a
    // null pixmap.
    EXPECT_EQ(metaFile->textures[0].pixmap, nullptr);
}

TEST(MetaFileHostile, HugeCountsFailBeforeAllocating)
{
    // The first two chunks have only 52 bytes. 0x7FFFFFFF triangles with one-byte indices would
    // need about 6.4 GB, and 0xFFFFFFFF with two-byte ones about 26 GB; both products exceed 32
    // bits, so they must be computed in a wider type. The expected message means that the load
    // fails on the missing data and not on an allocation.
    const RefusalCase cases[] = {
        {"Read past end of stream!",
         [](ChunkWriter& w) { w.WriteChunk(FOUR_CC("tmsh"), TriMeshWords(0x7FFFFFFF, 3)); }},
        {"Read past end of stream!",
         [](ChunkWriter& w) { w.WriteChunk(FOUR_CC("tmsh"), TriMeshWords(0xFFFFFFFF, 65535)); }},
        // A 2 GB image declared by a tiny file.
        {"Read past end of stream!",
         [](ChunkWriter& w) {
             w.WriteChunk(FOUR_CC("txsu"));
             // The header agrees with itself: 0x4000 texels of 4 bytes give rows of 0x10000, and
             // 0x8000 rows give 0x80000000 bytes.
             w.WriteChunk(FOUR_CC("txmm"), {0, 1, 0, 0, 0x4000, 0x8000, 0x10000, 0});
             // The chunk's size field sits in the 4 bytes before its 32-byte payload. Set to
             // header plus image, it passes the size check, and only the real end of the data can
             // stop the load.
             w.PatchU32(w.Size() - 32 - 4, 32 + 0x80000000u);
         }},
    };
    for (const RefusalCase& c : cases)
        ExpectError([&] { Load(FileWith(c.body)); }, c.message);
}

TEST(MetaFileHostile, ReferenceCyclesAndDeepNestingEnd)
{
    // A container whose reference leads back to itself.
    ChunkWriter cycle;
    cycle.WriteHeader();
    size_t self = cycle.BeginChunk(FOUR_CC("cntr"));
    cycle.WriteChunk(FOUR_CC("rfrn"), {1});
    cycle.EndChunk();
    // Reference 1 is the container that holds it. Every visit therefore opens the same container
    // one level deeper, until the depth limit ends it.
    WriteTOC(cycle, {{1, self}});
    ExpectError([&] { Load(cycle.Data()); }, "3DMF parser: chunks nested too deeply");

    ChunkWriter deep;
    deep.WriteHeader();
    // All the containers are also closed, so their sizes are right and the depth is the only thing
    // to refuse.
    for (int i = 0; i < 100000; i++)
        deep.BeginChunk(FOUR_CC("cntr"));
    for (int i = 0; i < 100000; i++)
        deep.EndChunk();
    ExpectError([&] { Load(deep.Data()); }, "3DMF parser: chunks nested too deeply");
}

TEST(MetaFileHostile, ReferencesCannotMultiplyTheFileWithoutBound)
{
    // Level n is a container of 200 references to level n + 1: 200^5 visits.
    ChunkWriter w;
    w.WriteHeader();
    std::vector<std::pair<uint32_t, uint64_t>> toc;
    // Levels 1 to 4 hold 200 references each, level 5 a triangle. The containers are siblings in a
    // file of about 10 KB, and the nesting stays far below the depth that the previous test runs
    // into. What has to stop this load is a limit on the total work, measured against the file
    // size.
    for (uint32_t level = 1; level <= 5; level++) {
        toc.push_back({level, w.BeginChunk(FOUR_CC("cntr"))});
        for (int i = 0; i < 200 && level < 5; i++)
            w.WriteChunk(FOUR_CC("rfrn"), {level + 1});
        if (level == 5)
            WriteTriangle(w);
        w.EndChunk();
    }
    WriteTOC(w, toc);
    ExpectError([&] { Load(w.Data()); }, "3DMF parser: references expand beyond the file's size");
}

// Cutting a complete file anywhere, or corrupting any of its bytes, ends in a
// load or an exception, never in a read or write outside a buffer.
class MetaFileFuzz : public ::testing::Test {
protected:
    static std::string Sample()
    {
        ThreeDMF::ModelFile file;
        ThreeDMF::Texture texture;
        texture.width = 4;
        texture.height = 3;
        texture.pixelType = 3;
        // 4 x 3 texels of two bytes. Byte 8 is the start of the second row, whose first texel is
        // the only one that isn't zero.
        texture.pixels.assign(24, 0);
        texture.pixels[8] = 0x80;
        texture.hasShaderData = true;
        file.textures.push_back(texture);
        // The same variable is changed for the second texture. That is fine because push_back
        // stored a copy of the first.
        texture.chunk = ThreeDMF::TextureChunk::Pixmap;
        texture.pixelType = 1;
        // Four 4-byte texels take 16 bytes, so every row has 4 bytes of padding in the file; the
        // 48 bytes below are without it.
        texture.rowBytes = 20;
        texture.hasShaderData = false;
        texture.pixels.assign(48, 0x7F);
        file.textures.push_back(texture);

        ThreeDMF::Mesh mesh;
        mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh.triangles = {{0, 1, 2}, {1, 3, 2}};
        mesh.normals.assign(4, {0, 0, 1});
        mesh.uvs.assign(4, {0.5f, 0.5f});
        mesh.colors.assign(4, {1, 1, 1});
        mesh.faceNormals.assign(2, {0, 0, 1});
        mesh.diffuseColor = TQ3ColorRGB{1, 0, 0};
        mesh.transparency = 0.5f;
        mesh.textureIndex = 1;
        ThreeDMF::Mesh other = mesh;
        other.textureIndex = 0;
        // The first mesh uses texture 1 and so does the second model, which leads to a shared
        // shader and with it a reference through the table of contents.
        file.models.push_back({{mesh, other}});
        file.models.push_back({{mesh}, ThreeDMF::GroupKind::BeginEndGroup});
        return ThreeDMF::Write3DMF(file);
    }

    static void LoadQuietly(const std::string& bytes)
    {
        // Both outcomes are fine here, a load or a standard exception. Anything thrown of another
        // type would still fail the test. A loaded file is released at once, so freeing it is
        // exercised too.
        try {
            Load(bytes);
        } catch (const std::exception&) {
        }
    }
};

TEST_F(MetaFileFuzz, SampleLoads)
{
    // The uncut sample has to load, otherwise the truncation test below could pass for a reason
    // unrelated to the cut.
    MetaFilePtr metaFile = Load(Sample());
    EXPECT_EQ(metaFile->numMeshes, 3);
    EXPECT_EQ(metaFile->numTextures, 2);
}

TEST_F(MetaFileFuzz, TruncationAtEveryOffsetThrows)
{
    const std::string sample = Sample();
    // The loop covers the empty file and ends one byte short of the whole, the only length that
    // may load.
    for (size_t length = 0; length < sample.size(); length++)
        EXPECT_ANY_THROW(Load(sample.substr(0, length))) << "cut at " << length;
}

TEST_F(MetaFileFuzz, CorruptedBytesNeverBreakMemory)
{
    const std::string sample = Sample();
    for (size_t at = 0; at < sample.size(); at++) {
        // Zero, all bits and the top bit alone give extreme sizes and counts; flipping the lowest
        // bit gives a near miss, such as pixel type 2 for 3. When a value equals the byte already
        // there, the intact sample is simply loaded again.
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x80), uint8_t(sample[at] ^ 0x01)}) {
            std::string corrupt = sample;
            corrupt[at] = char(value);
            LoadQuietly(corrupt);
        }
    }
    // The fixed seed and the generator's standardised sequence give the same 2000 files on each
    // run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; round++) {
        std::string corrupt = sample;
        // Up to four bytes change together, fewer if a position is drawn twice. This test has no
        // expectation of its own: a bad access shows only as a crash or in a memory checker.
        for (int i = 0; i < 4; i++)
            corrupt[random() % corrupt.size()] = char(random());
        LoadQuietly(corrupt);
    }
}
