// Loading 3DMF files from the File Manager's volume by file specification.
#include "MeshTestSupport.h"

#include "TestSupport.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "writers/ThreeDMFWriter.h"

#include <cstring>

using MeshTest::ExpectError;
using MeshTest::MetaFilePtr;

namespace {

// Writes model files into a temporary folder and loads them through the File Manager by volume,
// directory ID and colon path. SetUp prepares the shared volume and notes how many forks are open;
// a test then writes a file, turns its path into an FSSpec with Spec and loads it. TearDown
// compares the fork count again, so a load that throws must close its file just as a successful
// one must.
class MetaFileLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Directory 0 is the working directory at Init and the volume lives for the
        // whole process: initialise once from a folder that outlives every test.
        if (!Mirel::Files::IsInitialized()) {
            static TestSupport::TempDir root;
            TestSupport::ScopedCurrentDir inRoot(root.Path());
            Mirel::Files::Init();
        }
        openAtStart = Mirel::Files::GetOpenForks().Count();
        dirID = Mirel::Files::GetHostVolume().GetDirectoryID(temp.Path());
    }

    void TearDown() override { EXPECT_EQ(Mirel::Files::GetOpenForks().Count(), openAtStart) << "leaked refNum"; }

    // A missing file is reported through the result code, so callers pass fnfErr as expected and
    // still get a spec to hand to the loader.
    FSSpec Spec(const char* colonPath, OSErr expected = noErr)
    {
        FSSpec spec{};
        EXPECT_EQ(FSMakeFSSpec(0, dirID, colonPath, &spec), expected);
        return spec;
    }

    static std::string ModelBytes()
    {
        // Two models with three meshes in all, sharing one 2 x 2 texture of 16-bit texels, hence 8
        // pixel bytes.
        ThreeDMF::ModelFile file;
        ThreeDMF::Texture texture;
        texture.width = 2;
        texture.height = 2;
        texture.pixelType = 3;
        texture.pixels = {0x80, 0x1F, 0, 0, 0, 0, 0, 0};
        file.textures.push_back(texture);
        ThreeDMF::Mesh mesh;
        mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.triangles = {{0, 1, 2}};
        mesh.uvs = {{0, 0}, {1, 0}, {0, 1}};
        mesh.textureIndex = 0;
        file.models.push_back({{mesh, mesh}});
        file.models.push_back({{mesh}});
        return ThreeDMF::Write3DMF(file);
    }

    TestSupport::TempDir temp;
    int32_t dirID = -1;
    int16_t openAtStart = 0;
};

}  // namespace

TEST_F(MetaFileLoad, LoadsAFileByColonPathCaseInsensitively)
{
    TestSupport::WriteFile(temp / "Models" / "Level1_Models.3dmf", ModelBytes());
    FSSpec spec = Spec(":models:level1_models.3DMF");
    MetaFilePtr metaFile(Q3MetaFile_Load3DMF(&spec));
    ASSERT_TRUE(metaFile);
    EXPECT_EQ(metaFile->numTopLevelGroups, 2);
    EXPECT_EQ(metaFile->numMeshes, 3);
    ASSERT_EQ(metaFile->numTextures, 1);
    EXPECT_EQ(metaFile->meshes[2]->textureIndex, 0);
    uint16_t texel;
    std::memcpy(&texel, metaFile->textures[0].pixmap->image, 2);
    EXPECT_EQ(texel, 0x801F);
}

TEST_F(MetaFileLoad, MissingFileGivesNull)
{
    FSSpec spec = Spec(":Nothing.3dmf", fnfErr);
    EXPECT_EQ(Q3MetaFile_Load3DMF(&spec), nullptr);
}

TEST_F(MetaFileLoad, RefusedFileThrowsAndClosesTheFork)
{
    // The explicit length of 8 keeps the zero bytes, at which a plain C string would end. The
    // header length reads 12 here.
    TestSupport::WriteFile(temp / "Bad.3dmf", std::string("3DMF\0\0\0\x0c", 8) + std::string(16, '\0'));
    FSSpec spec = Spec(":Bad.3dmf");
    ExpectError([&] { Q3MetaFile_Load3DMF(&spec); }, "Bad header length");
}

TEST_F(MetaFileLoad, TruncatedFilesThrowThroughHostStreams)
{
    // Host file streams allow seeking past the end, unlike memory streams.
    const std::string bytes = ModelBytes();
    // A step of 7 shifts the cut through all four alignments of a 4-byte word: 0, 7, 14, 21.
    for (size_t length = 0; length < bytes.size(); length += 7) {
        TestSupport::WriteFile(temp / "Cut.3dmf", bytes.substr(0, length));
        FSSpec spec = Spec(":Cut.3dmf");
        EXPECT_ANY_THROW(Q3MetaFile_Load3DMF(&spec)) << length;
    }
}
