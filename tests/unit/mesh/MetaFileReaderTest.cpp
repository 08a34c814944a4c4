// Model files made by the 3DMF writer, covering every chunk the loader accepts.
#include "MeshTestSupport.h"

#include "writers/ThreeDMFWriter.h"
#include "toolbox/Q3Cookies.h"

#include <cstring>
#include <sstream>

using MeshTest::ExpectError;
using MeshTest::Load;
using MeshTest::MetaFilePtr;

namespace {

// Builds model files in memory with the 3DMF writer, loads them and compares the resulting meshes,
// groups and textures with what was put in. Most tests start from Triangle or from RichFile, whose
// mesh and texture order the expected indices rely on. Texels are read back through the pixmap's
// own row stride, so a wrong layout shows up as a wrong value. Other tests cut or splice the
// written bytes to reach inputs that the writer doesn't produce directly.
ThreeDMF::Mesh Triangle(float z = 0)
{
    ThreeDMF::Mesh mesh;
    mesh.points = {{0, 0, z}, {1, 0, z}, {0, 1, z}};
    mesh.triangles = {{0, 1, 2}};
    return mesh;
}

uint16_t Texel16(const TQ3Pixmap* pixmap, uint32_t x, uint32_t y)
{
    // The copy avoids an unaligned access and reads in the host's byte order, so the expected
    // values hold on a little-endian machine.
    uint16_t value;
    std::memcpy(&value, pixmap->image + y * pixmap->rowBytes + x * 2, 2);
    return value;
}

uint32_t Texel32(const TQ3Pixmap* pixmap, uint32_t x, uint32_t y)
{
    uint32_t value;
    std::memcpy(&value, pixmap->image + y * pixmap->rowBytes + x * 4, 4);
    return value;
}

// Two models: a container with a fully attributed mesh and a mesh on a second texture,
// then a begin/end group whose first mesh reaches the first texture again.
ThreeDMF::ModelFile RichFile()
{
    ThreeDMF::ModelFile file;

    ThreeDMF::Texture argb16;  // 3 x 2, big-endian, one opaque blue texel
    argb16.width = 3;
    argb16.height = 2;
    argb16.pixelType = 3;
    argb16.byteOrder = 0;
    // Six texels of two bytes. All but the first stay zero, so their alpha bit is clear and they
    // are open to padding.
    argb16.pixels.assign(12, 0);
    argb16.pixels[0] = 0x80;
    argb16.pixels[1] = 0x1F;
    file.textures.push_back(argb16);

    ThreeDMF::Texture argb32;  // 2 x 2, little-endian, rows padded in the file
    argb32.width = 2;
    argb32.height = 2;
    argb32.pixelType = 1;
    argb32.byteOrder = 1;
    argb32.chunk = ThreeDMF::TextureChunk::Pixmap;
    // Two 4-byte texels need 8 bytes, so each row carries 4 spare bytes in the file. The pixels
    // vector itself is filled without them, with 16 bytes in all.
    argb32.rowBytes = 12;
    for (uint32_t texel : {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u})
        for (int i = 0; i < 4; i++)
            argb32.pixels.push_back(uint8_t(texel >> (8 * i)));
    argb32.hasShaderData = true;
    // The two values differ from each other and from zero, so swapped or ignored boundaries would
    // be noticed.
    argb32.boundaryU = 1;
    argb32.boundaryV = 2;
    file.textures.push_back(argb32);

    ThreeDMF::Mesh a = Triangle();
    a.normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    a.uvs = {{0, 0.25f}, {1, 0}, {0.5f, 1}};
    a.colors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    a.faceNormals = {{0, 0, 1}};
    a.diffuseColor = TQ3ColorRGB{0.1f, 0.2f, 0.3f};
    a.transparency = 0.5f;
    a.textureIndex = 0;

    ThreeDMF::Mesh b;
    // The lone z of -3 gives the bounding box a minimum that only this point can supply.
    b.points = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, -3}};
    b.triangles = {{0, 1, 2}, {0, 2, 3}};
    b.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    b.textureIndex = 1;

    ThreeDMF::Mesh c = Triangle(5);
    c.uvs = {{0, 0}, {1, 0}, {0, 1}};
    c.diffuseColor = TQ3ColorRGB{1, 0.5f, 0};
    c.textureIndex = 0;

    file.models.push_back({{a, b}, ThreeDMF::GroupKind::Container});
    // The last triangle has no texture, normals, colours or material, which makes it the check for
    // defaults. Its z of 9 identifies it after loading.
    file.models.push_back({{c, Triangle(9)}, ThreeDMF::GroupKind::BeginEndGroup});
    return file;
}

}  // namespace

TEST(MetaFileReader, HeaderOnlyFileIsEmpty)
{
    // A header with nothing behind it is a valid file and gives an empty result, not null or an
    // error.
    ThreeDMF::ChunkWriter w;
    w.WriteHeader();
    MetaFilePtr metaFile = Load(w.Data());
    ASSERT_TRUE(metaFile);
    EXPECT_EQ(metaFile->numTextures, 0);
    EXPECT_EQ(metaFile->numMeshes, 0);
    EXPECT_EQ(metaFile->numTopLevelGroups, 0);
    EXPECT_EQ(metaFile->textures, nullptr);
    EXPECT_EQ(__Q3GetCookie(metaFile.get(), kQ3CookieMetaFile)->cookie, 0x33444D46u);
}

TEST(MetaFileReader, ReadsModelsMeshesAttributesAndMaterials)
{
    MetaFilePtr metaFile = Load(ThreeDMF::Write3DMF(RichFile()));

    ASSERT_EQ(metaFile->numTopLevelGroups, 2);
    ASSERT_EQ(metaFile->numMeshes, 4);
    const TQ3MeshList& first = metaFile->topLevelGroups[0];
    const TQ3MeshList& second = metaFile->topLevelGroups[1];
    ASSERT_EQ(first.numMeshes, 2);
    ASSERT_EQ(second.numMeshes, 2);
    // The groups hold the same mesh pointers as the flat list. The flat list follows file order
    // across the models, so the second group starts at index 2.
    EXPECT_EQ(first.meshes[0], metaFile->meshes[0]);
    EXPECT_EQ(first.meshes[1], metaFile->meshes[1]);
    EXPECT_EQ(second.meshes[0], metaFile->meshes[2]);
    EXPECT_EQ(second.meshes[1], metaFile->meshes[3]);

    const TQ3TriMeshData* a = metaFile->meshes[0];
    ASSERT_EQ(a->numTriangles, 1);
    ASSERT_EQ(a->numPoints, 3);
    EXPECT_EQ(a->triangles[0].pointIndices[1], 1);
    EXPECT_EQ(a->points[1].x, 1.0f);
    ASSERT_TRUE(a->hasVertexNormals);
    EXPECT_EQ(a->vertexNormals[2].x, 1.0f);
    ASSERT_NE(a->vertexUVs, nullptr);
    // The file holds 0.25, and 1 - 0.25 = 0.75. The next vertex goes from 0 to 1.
    EXPECT_EQ(a->vertexUVs[0].v, 0.75f);  // v is flipped on reading
    EXPECT_EQ(a->vertexUVs[1].v, 1.0f);
    EXPECT_EQ(a->vertexUVs[2].u, 0.5f);
    ASSERT_TRUE(a->hasVertexColors);
    EXPECT_EQ(a->vertexColors[1].g, 1.0f);
    // Vertex colours are given as three components, so alpha has to be filled in as opaque.
    EXPECT_EQ(a->vertexColors[1].a, 1.0f);
    EXPECT_FLOAT_EQ(a->diffuseColor.r, 0.1f);
    EXPECT_FLOAT_EQ(a->diffuseColor.b, 0.3f);
    // The transparency of 0.5 ends up in the alpha of the diffuse colour. The second mesh sets
    // none and is expected to have alpha 1.
    EXPECT_EQ(a->diffuseColor.a, 0.5f);
    EXPECT_EQ(a->bBox.isEmpty, 0);
    EXPECT_EQ(a->bBox.max.y, 1.0f);
    EXPECT_EQ(a->glTextureName, 0u);

    const TQ3TriMeshData* b = metaFile->meshes[1];
    EXPECT_EQ(b->numTriangles, 2);
    // The second triangle is (0, 2, 3), so this index reaches the last of the four points.
    EXPECT_EQ(b->triangles[1].pointIndices[2], 3);
    EXPECT_FALSE(b->hasVertexNormals);
    EXPECT_EQ(b->vertexNormals, nullptr);
    EXPECT_EQ(b->vertexColors, nullptr);
    EXPECT_EQ(b->bBox.min.z, -3.0f);
    EXPECT_EQ(b->diffuseColor.a, 1.0f);

    const TQ3TriMeshData* d = metaFile->meshes[3];
    // An untextured mesh is marked by index -1, since 0 is a valid texture, and by texturing mode
    // 0.
    EXPECT_EQ(d->textureIndex, -1);
    EXPECT_EQ(d->texturingMode, 0);
    EXPECT_EQ(d->vertexUVs, nullptr);
    EXPECT_EQ(d->points[0].z, 9.0f);
}

TEST(MetaFileReader, SharedTextureShadersKeepOneEntry)
{
    MetaFilePtr metaFile = Load(ThreeDMF::Write3DMF(RichFile()));
    ASSERT_EQ(metaFile->numTextures, 2);
    EXPECT_EQ(metaFile->meshes[0]->textureIndex, 0);
    EXPECT_EQ(metaFile->meshes[1]->textureIndex, 1);
    EXPECT_EQ(metaFile->meshes[2]->textureIndex, 0);  // through the table of contents
    // The fourth mesh is left out because it has no texture; the three textured ones carry mode -1
    // after loading.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(metaFile->meshes[i]->texturingMode, -1);
    EXPECT_EQ(metaFile->meshes[2]->diffuseColor.g, 0.5f);

    const TQ3TextureShader& second = metaFile->textures[1];
    EXPECT_EQ(second.boundaryU, 1u);
    EXPECT_EQ(second.boundaryV, 2u);
    // The first texture was written without shader data, so its boundaries keep the value 0.
    EXPECT_EQ(metaFile->textures[0].boundaryU, 0u);

    // Without sharing, every mesh brings its own copy of the shader.
    ThreeDMF::ModelFile unshared = RichFile();
    unshared.shareTextures = false;
    MetaFilePtr copies = Load(ThreeDMF::Write3DMF(unshared));
    // Meshes a, b and c each bring a shader, giving three entries in mesh order. The copy made for
    // c is therefore entry 2, although it has the same content as entry 0.
    ASSERT_EQ(copies->numTextures, 3);
    EXPECT_EQ(copies->meshes[2]->textureIndex, 2);
    ASSERT_NE(copies->textures[2].pixmap, nullptr);
    EXPECT_EQ(Texel16(copies->textures[2].pixmap, 0, 0), 0x801F);
}

TEST(MetaFileReader, PixmapsBecomeLittleEndianPackedAndPadded)
{
    MetaFilePtr metaFile = Load(ThreeDMF::Write3DMF(RichFile()));

    const TQ3Pixmap* argb16 = metaFile->textures[0].pixmap;
    ASSERT_NE(argb16, nullptr);
    EXPECT_EQ(argb16->width, 3u);
    EXPECT_EQ(argb16->height, 2u);
    // Three 2-byte texels take 6 bytes; rows are not rounded up to a multiple of 4. Two such rows
    // make the image capacity of 12 checked below.
    EXPECT_EQ(argb16->rowBytes, 6u);
    EXPECT_EQ(argb16->pixelSize, 16u);
    EXPECT_EQ(argb16->pixelType, 3u);
    EXPECT_EQ(argb16->bitOrder, 0u);
    EXPECT_EQ(argb16->byteOrder, 1u);
    EXPECT_EQ(Texel16(argb16, 0, 0), 0x801F);  // big-endian 0x80 0x1F
    // This texel was zero in the file. It takes the colour of the only opaque one, 0x801F, without
    // the top bit: 0x801F - 0x8000 = 0x001F. It lies two columns and one row away, so the colour
    // has to spread further than the direct neighbours.
    EXPECT_EQ(Texel16(argb16, 2, 1), 0x001F);  // padded, alpha clear
    EXPECT_EQ(__Q3GetPayloadCapacity(argb16->image, kQ3CookieImage), 12u);

    const TQ3Pixmap* argb32 = metaFile->textures[1].pixmap;
    ASSERT_NE(argb32, nullptr);
    EXPECT_EQ(argb32->rowBytes, 8u);  // the file's 12-byte rows are packed
    EXPECT_EQ(argb32->pixelSize, 32u);
    // The low byte numbers the texels in file order. In the file the third starts at byte 12, in
    // the loaded image at byte 8, so leftover row padding would put a wrong value here.
    EXPECT_EQ(Texel32(argb32, 1, 0), 0xFF000002u);
    EXPECT_EQ(Texel32(argb32, 0, 1), 0xFF000003u);
    EXPECT_EQ(Texel32(argb32, 1, 1), 0xFF000004u);
}

TEST(MetaFileReader, EveryPixelTypeAndByteOrder)
{
    struct Case {
        uint32_t pixelType;
        uint32_t byteOrder;
        std::vector<uint8_t> firstTexel;  // as stored in the file
        uint32_t expected;                // the loaded little-endian value
    };
    // Types 0 and 1 use four bytes per texel, types 2 and 3 two. Each pair of byte orders for one
    // type holds the same value with its bytes reversed, so both must load to the same number.
    const Case cases[] = {
        {0, 0, {0x00, 0x11, 0x22, 0x33}, 0x00112233},
        {1, 0, {0xFF, 0x11, 0x22, 0x33}, 0xFF112233},
        {2, 0, {0x7C, 0x00}, 0x7C00},
        {3, 0, {0x80, 0x1F}, 0x801F},
        {0, 1, {0x33, 0x22, 0x11, 0x00}, 0x00112233},
        {3, 1, {0x1F, 0x80}, 0x801F},
    };
    for (const Case& c : cases) {
        // Both chunk kinds have their own header layout, so each case goes through both.
        for (ThreeDMF::TextureChunk chunk : {ThreeDMF::TextureChunk::Mipmap, ThreeDMF::TextureChunk::Pixmap}) {
            ThreeDMF::ModelFile file;
            ThreeDMF::Texture texture;
            texture.width = 3;  // odd rows of 16-bit texels need padding to 4 bytes
            texture.height = 1;
            texture.pixelType = c.pixelType;
            texture.byteOrder = c.byteOrder;
            texture.chunk = chunk;
            texture.pixels = c.firstTexel;
            // The two remaining texels are zero. The last one shows below whether padding reached
            // it.
            texture.pixels.resize(3 * c.firstTexel.size(), 0);
            file.textures.push_back(texture);
            ThreeDMF::Mesh mesh = Triangle();
            mesh.uvs = {{0, 0}, {1, 0}, {0, 1}};  // a textured mesh needs its coordinates
            mesh.textureIndex = 0;
            file.models.push_back({{mesh}});

            MetaFilePtr metaFile = Load(ThreeDMF::Write3DMF(file));
            const TQ3Pixmap* pixmap = metaFile->textures[0].pixmap;
            ASSERT_NE(pixmap, nullptr);
            EXPECT_EQ(pixmap->byteOrder, 1u);
            uint32_t first = c.firstTexel.size() == 2 ? Texel16(pixmap, 0, 0) : Texel32(pixmap, 0, 0);
            EXPECT_EQ(first, c.expected) << "type " << c.pixelType << " order " << c.byteOrder;
            // Only the alpha layouts pad.
            uint32_t last = c.firstTexel.size() == 2 ? Texel16(pixmap, 2, 0) : Texel32(pixmap, 2, 0);
            // With type 3 the last texel turns from 0 into the blue of 0x801F and is no longer
            // zero. With type 2 it stays 0, though the first texel is 0x7C00.
            EXPECT_EQ(last != 0, c.pixelType == 1 || c.pixelType == 3);
        }
    }
}

TEST(MetaFileReader, IndexWidthFollowsThePointCount)
{
    auto fileWithPoints = [](int numPoints) {
        ThreeDMF::Mesh mesh;
        for (int i = 0; i < numPoints; i++)
            mesh.points.push_back({float(i), 0, 0});
        // The triangle uses the highest index there is. With 256 points that is 255, which would
        // still fit in one byte, so the width must come from the point count and not from the
        // largest index used.
        mesh.triangles = {{uint16_t(numPoints - 1), 0, uint16_t(numPoints - 2)}};
        ThreeDMF::ModelFile file;
        file.models.push_back({{mesh}});
        return ThreeDMF::Write3DMF(file);
    };
    std::string small = fileWithPoints(255), large = fileWithPoints(256);
    // One more point (12 bytes) and three indices grown to two bytes.
    EXPECT_EQ(large.size() - small.size(), 12u + 3u);
    for (int numPoints : {255, 256}) {
        MetaFilePtr metaFile = Load(numPoints == 255 ? small : large);
        const TQ3TriMeshData* mesh = metaFile->meshes[0];
        EXPECT_EQ(mesh->triangles[0].pointIndices[0], numPoints - 1);
        EXPECT_EQ(mesh->triangles[0].pointIndices[2], numPoints - 2);
        // Each point's x equals its own index, so a shifted or miscounted point array would show
        // here.
        EXPECT_EQ(mesh->points[numPoints - 1].x, float(numPoints - 1));
    }
}

TEST(MetaFileReader, EndOfDataChunkEndsReadingQuietly)
{
    ThreeDMF::ModelFile file;
    file.models.push_back({{Triangle()}});
    // An all-zero chunk header of eight bytes ends the reading, so the rest of the zeros is never
    // needed.
    file.trailingZeros = 16;
    MetaFilePtr metaFile = Load(ThreeDMF::Write3DMF(file));
    EXPECT_EQ(metaFile->numMeshes, 1);

    // Zeros where a second model should start: the first model is kept.
    file.trailingZeros = 0;
    std::string oneModel = ThreeDMF::Write3DMF(file);
    file.models.push_back({{Triangle(), Triangle()}});
    std::string twoModels = ThreeDMF::Write3DMF(file);
    // The eight zeros make exactly one chunk header, in the place where the header of the next
    // model would be.
    metaFile = Load(twoModels.substr(0, oneModel.size()) + std::string(8, '\0'));
    EXPECT_EQ(metaFile->numTopLevelGroups, 1);
    EXPECT_EQ(metaFile->numMeshes, 1);

    // Fewer than eight zero bytes do not make a chunk header.
    file.trailingZeros = 7;
    // With seven bytes the header read runs off the end, which is an error and not a quiet stop.
    ExpectError([&] { Load(ThreeDMF::Write3DMF(file)); }, "Read past end of stream!");
}

TEST(MetaFileReader, AcceptsVersionFiveAndStandardStreams)
{
    ThreeDMF::ModelFile file = RichFile();
    file.minorVersion = 5;
    // This goes through the overload that takes a standard input stream, with the lower of the two
    // minor versions that these tests load.
    std::istringstream stream(ThreeDMF::Write3DMF(file));
    MetaFilePtr metaFile(Q3MetaFile_Load3DMF(stream));
    EXPECT_EQ(metaFile->numMeshes, 4);
    EXPECT_EQ(metaFile->numTextures, 2);
}

TEST(MetaFileReader, MeshOutsideAnyModelCreatesTheFirstGroup)
{
    // Content not wrapped in an outer container: a mesh container at the top level.
    ThreeDMF::ModelFile file;
    file.models.push_back({{Triangle()}});
    std::string wrapped = ThreeDMF::Write3DMF(file);
    // The mesh container begins at byte 40. Everything from there on is copied behind a fresh
    // header, so no model container is open when the mesh arrives and the loader has to start a
    // group by itself.
    const size_t meshContainer = 24 + 8 + 8;  // header, outer container, model container
    ThreeDMF::ChunkWriter w;
    w.WriteHeader();
    w.Bytes(wrapped.data() + meshContainer, wrapped.size() - meshContainer);
    MetaFilePtr metaFile = Load(w.Data());
    ASSERT_EQ(metaFile->numTopLevelGroups, 1);
    EXPECT_EQ(metaFile->topLevelGroups[0].numMeshes, 1);
}
