// The generated content pack, loaded back through the game's own readers.
#include "PackModels.h"
#include "TestSupport.h"
#include "images/TGA.h"
#include "toolbox/Memory.h"
#include "toolbox/Q3MetaFile.h"
#include "writers/ContentPack.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loads the generated models, pictures and controller mappings back and checks their counts,
// sizes, index ranges and formats. The tests address models by their position in each file, so a
// new order in the writer needs new numbers here. The subdivision helper works on a duplicate
// mesh, which MeshDeleter frees, so the loaded file stays as it was read. The last test generates
// a second pack in a temporary folder and compares it with the one from the shared fixture, file
// by file.
struct MeshDeleter {
    void operator()(TQ3TriMeshData* m) const { Q3TriMeshData_Dispose(m); }
};

// Dot product of a triangle's winding normal with the sum of its vertex normals.
float FacingAgreement(const TQ3TriMeshData& mesh, int triangle)
{
    const uint16_t* idx = mesh.triangles[triangle].pointIndices;
    const TQ3Point3D& a = mesh.points[idx[0]];
    const TQ3Point3D& b = mesh.points[idx[1]];
    const TQ3Point3D& c = mesh.points[idx[2]];
    const TQ3Vector3D u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    // The cross product of two edges, left unnormalised because only the sign of the result
    // matters. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), and three vertex normals of (0,0,1)
    // then give 3. A triangle without area gives 0.
    const TQ3Vector3D face{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    float dot = 0;
    for (int k = 0; k < 3; k++) {
        const TQ3Vector3D& n = mesh.vertexNormals[idx[k]];
        dot += face.x * n.x + face.y * n.y + face.z * n.z;
    }
    return dot;
}

class ContentPack : public GeneratedPackTest {
protected:


    static MetaFilePtr LoadModels(const std::string& relative) { return LoadPackModels(relative); }

    // Points after the game's two subdivisions of that mesh.
    static int PointsAfterTwoSubdivisions(const TQ3TriMeshData* mesh)
    {
        // Subdividing changes a mesh in place, so it is done on a copy; the pointer frees the copy
        // after the count has been read.
        std::unique_ptr<TQ3TriMeshData, MeshDeleter> copy(Q3TriMeshData_Duplicate(mesh));
        Q3TriMeshData_SubdivideTriangles(copy.get());
        Q3TriMeshData_SubdivideTriangles(copy.get());
        return copy->numPoints;
    }
};

// One row per file: the exact number of top-level groups, and the zero-based numbers of the models
// that need a texture on each mesh.
struct ModelFileCase {
    const char* path;
    int models;
    std::vector<int> environmentMapped;  // models whose every mesh must be textured
};

TEST_F(ContentPack, ModelFilesHoldTheListedModelsWithinTheMeshLimits)
{
    const ModelFileCase cases[] = {
        {"Models/Title.3dmf", 3, {0, 1}},
        {"Models/MenuInterface.3dmf", 6, {5}},
        {"Models/HighScores.3dmf", 46, {}},
        {"Models/Infobar_Models.3dmf", 3, {}},
    };
    for (const ModelFileCase& c : cases) {
        SCOPED_TRACE(c.path);
        MetaFilePtr file = LoadModels(c.path);
        ASSERT_TRUE(file);
        // An assertion, not an expectation, because the loop below indexes the groups up to this
        // count.
        ASSERT_EQ(file->numTopLevelGroups, c.models);
        for (int model = 0; model < c.models; model++) {
            const TQ3MeshList& group = file->topLevelGroups[model];
            ASSERT_GE(group.numMeshes, 1) << "model " << model;
            const bool envMapped = std::count(c.environmentMapped.begin(), c.environmentMapped.end(), model) > 0;
            for (int m = 0; m < group.numMeshes; m++) {
                const TQ3TriMeshData* mesh = group.meshes[m];
                EXPECT_GT(mesh->numTriangles, 0) << "model " << model << " mesh " << m;
                EXPECT_LE(mesh->numPoints, 65535);
                // FacingAgreement reads the normals, so a mesh without them has to end the test
                // here.
                ASSERT_TRUE(mesh->hasVertexNormals && mesh->vertexNormals) << "model " << model << " mesh " << m;
                if (envMapped) {
                    EXPECT_GE(mesh->textureIndex, 0) << "model " << model << " mesh " << m;
                }
                // A negative index stands for a mesh without a texture, which needs no UVs.
                if (mesh->textureIndex >= 0) {
                    EXPECT_TRUE(mesh->vertexUVs) << "model " << model << " mesh " << m;
                }
                for (int t = 0; t < mesh->numTriangles; t++) {
                    // The indices must be proved in range before FacingAgreement uses them to read
                    // points and normals.
                    for (uint16_t i : mesh->triangles[t].pointIndices)
                        ASSERT_LT(i, mesh->numPoints);
                    // Back-face culling hides a triangle wound against its normals.
                    EXPECT_GE(FacingAgreement(*mesh, t), 0) << "model " << model << " mesh " << m << " triangle " << t;
                }
            }
        }
        for (int t = 0; t < file->numTextures; t++) {
            const TQ3Pixmap* pixmap = file->textures[t].pixmap;
            ASSERT_TRUE(pixmap);
            EXPECT_TRUE(pixmap->pixelType == kQ3PixelTypeRGB16 || pixmap->pixelType == kQ3PixelTypeARGB16);
            // A power of two has a single bit set, so size & (size - 1) is 0: 64 & 63 gives 0, but
            // 96 & 95 gives 64. Together with the range this leaves 32, 64, 128 and 256.
            for (uint32_t size : {pixmap->width, pixmap->height}) {
                EXPECT_TRUE(size >= 32 && size <= 256 && (size & (size - 1)) == 0) << size;
            }
        }
    }
}

TEST_F(ContentPack, SubdividedMeshesStayUnderThePointLimit)
{
    MetaFilePtr title = LoadModels("Models/Title.3dmf");
    ASSERT_TRUE(title);
    const TQ3TriMeshData* landscape = title->topLevelGroups[2].meshes[0];
    EXPECT_LE(landscape->numPoints, 4000);
    // Triangles store 16-bit point indices, so the highest point number they can name is 65535.
    // The limit has to hold after the subdivisions, not just in the file.
    EXPECT_LT(PointsAfterTwoSubdivisions(landscape), 65536);

    MetaFilePtr scores = LoadModels("Models/HighScores.3dmf");
    ASSERT_TRUE(scores);
    // Guards the use of the second mesh on the next line.
    ASSERT_GE(scores->topLevelGroups[45].numMeshes, 2);
    EXPECT_LT(PointsAfterTwoSubdivisions(scores->topLevelGroups[45].meshes[1]), 65536);
}

TEST_F(ContentPack, ModelsHaveTheSizesTheGameAssumes)
{
    MetaFilePtr title = LoadModels("Models/Title.3dmf");
    ASSERT_TRUE(title);
    EXPECT_NEAR(ModelExtent(*title, 0).Width(), 120, 15);
    EXPECT_NEAR(ModelExtent(*title, 1).Width(), 150, 15);
    const Extent strip = ModelExtent(*title, 2);
    // The strip tiles every 300 units: it must not stick out past its neighbours.
    EXPECT_NEAR(strip.min.x, -150, 1);
    EXPECT_NEAR(strip.max.x, 150, 1);
    EXPECT_NEAR(strip.Depth(), 150, 10);

    MetaFilePtr menu = LoadModels("Models/MenuInterface.3dmf");
    ASSERT_TRUE(menu);
    for (int item = 0; item < 4; item++)
        EXPECT_NEAR(ModelExtent(*menu, item).Width(), 100, 25) << item;
    EXPECT_NEAR(ModelExtent(*menu, 4).Width(), 15, 5);
    const Extent pedestal = ModelExtent(*menu, 5);
    EXPECT_NEAR(pedestal.Width(), 60, 2);
    EXPECT_NEAR(pedestal.Height(), 60, 2);

    MetaFilePtr scores = LoadModels("Models/HighScores.3dmf");
    ASSERT_TRUE(scores);
    EXPECT_NEAR(ModelExtent(*scores, 0).Width(), 220, 10);
    // Characters sit on their origin within an 18-unit pitch; letters and digits are full height.
    for (int model = 1; model <= 43; model++) {
        const Extent e = ModelExtent(*scores, model);
        EXPECT_LE(e.Width(), 18) << model;
        // The width alone would accept an off-centre glyph: one from -2 to 16 is 18 wide, yet it
        // reaches 16 and fails here.
        EXPECT_LE(std::max(std::fabs(e.min.x), std::fabs(e.max.x)), 9) << model;
        EXPECT_LE(std::max(std::fabs(e.min.y), std::fabs(e.max.y)), 12) << model;
        // Models 1 to 36 are the letters and digits; the others up to 43 may be lower.
        if (model <= 36) {
            EXPECT_NEAR(e.Height(), 20, 1.5) << model;
        }
    }

    MetaFilePtr infobar = LoadModels("Models/Infobar_Models.3dmf");
    ASSERT_TRUE(infobar);
    EXPECT_NEAR(ModelExtent(*infobar, 0).Width(), 10, 1);
    EXPECT_NEAR(ModelExtent(*infobar, 1).Width(), 10, 1);
    const Extent needle = ModelExtent(*infobar, 2);
    // The needle's length runs along z, and the next line keeps it narrow in x.
    EXPECT_NEAR(needle.Depth(), 3, 0.5);
    EXPECT_LT(needle.Width(), 1.5);
}

// Seen from the camera on the high-score table, a zero with an inner stroke reads as an
// eight: the zero's middle must be empty where the eight's has its bar.
TEST_F(ContentPack, HighScoreZeroIsOpenWhereTheEightIsClosed)
{
    MetaFilePtr scores = LoadModels("Models/HighScores.3dmf");
    ASSERT_TRUE(scores);
    // Counts the triangles whose bounding box meets a window around the origin, 1 unit wide and 2
    // high. Depth is ignored, so front and back faces both count.
    auto inkAtCentre = [&](int model) {
        int n = 0;
        const TQ3MeshList& group = scores->topLevelGroups[model];
        for (int m = 0; m < group.numMeshes; m++)
            for (int t = 0; t < group.meshes[m]->numTriangles; t++) {
                // A triangle of a pixel box covering the glyph's centre (x = 0, y = 0).
                const uint16_t* idx = group.meshes[m]->triangles[t].pointIndices;
                // The limits start inside out, so the first corner replaces all four.
                float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
                for (int k = 0; k < 3; k++) {
                    const TQ3Point3D& p = group.meshes[m]->points[idx[k]];
                    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
                }
                // Two ranges overlap when each begins before the other ends. The comparison yields
                // 0 or 1, which is added to the count.
                n += minX <= 0.5f && maxX >= -0.5f && minY <= 1.0f && maxY >= -1.0f;
            }
        return n;
    };
    EXPECT_EQ(inkAtCentre(1), 0);  // model 1 is "0"
    EXPECT_GT(inkAtCentre(9), 0);  // model 9 is "8"
}

TEST_F(ContentPack, PicturesReadAs640x480AndUseEveryEncoding)
{
    std::set<int> types;
    std::set<bool> rowOrders;
    for (const char* name : {"Boot1.tga", "Boot1Pro.tga", "Boot2.tga", "Help1.tga"}) {
        SCOPED_TRACE(name);
        const std::string bytes = TestSupport::ReadFile(DataPath(std::string("Images/") + name));
        ASSERT_GE(bytes.size(), kTGAHeaderSize);
        // Byte 2 of a TGA header is the image type and byte 16 the bits per pixel. Type 10 at 32
        // bits becomes 1032, so one number identifies the pair.
        types.insert(uint8_t(bytes[2]) * 100 + uint8_t(bytes[16]));
        // The set ends up with both true and false only if the pictures include top-down and
        // bottom-up files.
        rowOrders.insert((uint8_t(bytes[17]) & kTGATopDownBit) != 0);

        Ptr pixels = nullptr;
        TGAHeader header{};
        ASSERT_EQ(DecodeTGA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pixels, &header, true), noErr);
        EXPECT_EQ(header.width, 640);
        EXPECT_EQ(header.height, 480);
        // A card is a picture, not a flat fill.
        std::set<uint32_t> colours;
        // Samples every 97th pixel and stops at eight colours. 97 shares no factor with the width
        // of 640, so the samples drift across the columns instead of staying in a few.
        for (size_t i = 0; i < size_t(640) * 480 && colours.size() < 8; i += 97)
            colours.insert(uint32_t(uint8_t(pixels[i * 4 + 1])) << 16 | uint32_t(uint8_t(pixels[i * 4 + 2])) << 8 |
                           uint8_t(pixels[i * 4 + 3]));
        EXPECT_GE(colours.size(), 3u);
        // The decoder allocated the pixels, so they are released for each picture in turn.
        DisposePtr(pixels);
    }
    // type x 100 + bits per pixel: 24-bit raw, 32-bit RLE, colour-mapped and grey-scale.
    EXPECT_TRUE(types.count(2 * 100 + 24));
    EXPECT_TRUE(types.count(10 * 100 + 32));
    EXPECT_TRUE(types.count(1 * 100 + 8) || types.count(9 * 100 + 8));
    EXPECT_TRUE(types.count(3 * 100 + 8) || types.count(11 * 100 + 8));
    EXPECT_EQ(rowOrders.size(), 2u);
}

TEST_F(ContentPack, ControllerMappingsAreAcceptedBySDL)
{
    std::istringstream lines(TestSupport::ReadFile(DataPath("System/gamecontrollerdb.txt")));
    std::string line;
    int mappings = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        mappings++;
        // SDL returns 1 for a new mapping, 0 for an updated one and -1 for an error, so a
        // controller SDL already knows passes too.
        EXPECT_GE(SDL_GameControllerAddMapping(line.c_str()), 0) << line << ": " << SDL_GetError();
        EXPECT_NE(line.find(",platform:"), std::string::npos) << line;
    }
    // Without a minimum, an empty file or one of comments alone would pass, as the loop would
    // check nothing.
    EXPECT_GE(mappings, 3);
}

TEST_F(ContentPack, SkeletonsFolderExistsSoTheGameStarts)
{
    // The folder itself is what counts: this holds for an empty folder, but not for a plain file
    // of that name.
    EXPECT_TRUE(fs::is_directory(DataPath("Skeletons")));
}

TEST_F(ContentPack, GeneratingAgainWritesTheSameBytes)
{
    TestSupport::TempDir again;
    const Content::PackReport second = Content::GenerateContentPack(again.Path() / "Data");
    // The lists must match in order as well as in content. The test ends here if they differ, as
    // comparing files one by one would then make little sense.
    ASSERT_EQ(second.files, report->files);
    EXPECT_EQ(second.totalBytes, report->totalBytes);
    for (const fs::path& file : report->files)
        EXPECT_TRUE(TestSupport::ReadFile(DataPath(file.string())) == TestSupport::ReadFile(again.Path() / "Data" / file))
            << file;
}

}  // namespace
