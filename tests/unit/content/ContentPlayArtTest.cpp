// The play area's art in the generated pack (global, level and infobar models, the
// infobar frame, its sprites and the shadow), loaded through the game's own readers.
#include "PackModels.h"
#include "TestSupport.h"
#include "images/TGA.h"
#include "toolbox/Memory.h"
#include "toolbox/Q3MetaFile.h"
#include "writers/ContentInfobarArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

int Triangles(const TQ3MetaFile& file, int model)
{
    int n = 0;
    const TQ3MeshList& group = file.topLevelGroups[model];
    for (int m = 0; m < group.numMeshes; m++)
        n += group.meshes[m]->numTriangles;
    return n;
}

// An ARGB picture read by the game's TGA reader.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> argb;
    const uint8_t* At(int x, int y) const { return &argb[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

class ContentPlayArt : public GeneratedPackTest {
protected:
    static MetaFilePtr LoadModels(const std::string& relative) { return LoadPackModels(relative); }

    static Picture LoadPicture(const std::string& relative)
    {
        const std::string bytes = TestSupport::ReadFile(DataPath(relative));
        Ptr pixels = nullptr;
        TGAHeader header{};
        Picture picture;
        EXPECT_EQ(DecodeTGA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pixels, &header, true), noErr)
            << relative;
        if (!pixels)
            return picture;
        picture.width = header.width;
        picture.height = header.height;
        picture.argb.assign(reinterpret_cast<uint8_t*>(pixels),
                            reinterpret_cast<uint8_t*>(pixels) + size_t(header.width) * header.height * 4);
        DisposePtr(pixels);
        return picture;
    }
};

TEST_F(ContentPlayArt, ModelFilesHoldEveryListedModelWithNormals)
{
    const struct {
        const char* path;
        int models;
    } files[] = {{"Models/Global_Models.3dmf", 21}, {"Models/Level1_Models.3dmf", 27}, {"Models/Infobar_Models.3dmf", 3}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.path);
        MetaFilePtr file = LoadModels(f.path);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->numTopLevelGroups, f.models);
        for (int model = 0; model < f.models; model++) {
            const TQ3MeshList& group = file->topLevelGroups[model];
            ASSERT_GE(group.numMeshes, 1) << model;
            for (int m = 0; m < group.numMeshes; m++) {
                const TQ3TriMeshData* mesh = group.meshes[m];
                EXPECT_GT(mesh->numTriangles, 0) << model;
                EXPECT_TRUE(mesh->hasVertexNormals && mesh->vertexNormals) << model;
                // A mesh the game subdivides or explodes stays far from the point limit.
                EXPECT_LT(mesh->numPoints * 16, 65535) << model;
                if (mesh->textureIndex >= 0) {
                    EXPECT_TRUE(mesh->vertexUVs) << model;
                }
            }
        }
    }
}

// Size tolerances are loose where the game only draws the model, tight where a
// collision box or a placement rule assumes the size.
struct SizeCase {
    int model;
    float x, y, z;  // expected sizes; 0 = not checked
    float tolerance;
    bool baseOnGround;  // lowest point at y = 0
};

void CheckSizes(const TQ3MetaFile& file, const std::vector<SizeCase>& cases)
{
    for (const SizeCase& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        const Extent b = ModelExtent(file, c.model);
        if (c.x > 0) {
            EXPECT_NEAR(b.Width(), c.x, c.tolerance);
        }
        if (c.y > 0) {
            EXPECT_NEAR(b.Height(), c.y, c.tolerance);
        }
        if (c.z > 0) {
            EXPECT_NEAR(b.Depth(), c.z, c.tolerance);
        }
        if (c.baseOnGround) {
            EXPECT_NEAR(b.min.y, 0, 0.5f);
        }
    }
}

TEST_F(ContentPlayArt, GlobalModelsHaveTheirSizes)
{
    MetaFilePtr file = LoadModels("Models/Global_Models.3dmf");
    ASSERT_TRUE(file);
    CheckSizes(*file, {
                          {1, 40, 0, 40, 0.01f, false},     // shadow square, flat
                          {2, 20, 20, 20, 5, false},        // dust
                          {3, 20, 20, 20, 5, false},        // smoke
                          {4, 16, 16, 16, 4, false},        // venom
                          {5, 132, 132, 12, 2, false},      // sonic ring in the x-y plane
                          {6, 6, 6, 30, 0.5f, false},       // blaster bolt along z
                          {7, 0, 0, 25, 1, false},          // heat-seeker
                          {8, 10, 10, 10, 3, false},        // trail puff
                          {9, 20, 20, 20, 5, false},        // explosion
                          {10, 130, 10, 130, 2, false},     // portal ring, horizontal
                          {13, 8, 8, 30, 0.5f, false},      // triple-shot bolt
                          {19, 50, 50, 50, 1, false},       // shield bubble
                          {20, 16, 0, 16, 1, false},        // bomb
                      });
    // The seven power-ups share one footprint, standing on the ground.
    for (int model : {11, 12, 14, 15, 16, 17, 18})
        CheckSizes(*file, {{model, 60, 60, 60, 6, true}});
    EXPECT_EQ(ModelExtent(*file, 1).Height(), 0);
    // The flame points down and back, away from the nozzle at the origin.
    const Extent flame = ModelExtent(*file, 0);
    EXPECT_LT(flame.min.y, -15);
    EXPECT_GT(flame.max.z, 15);
    // Shots point along -z: the heat-seeker's nose is its red cone at the far -z end.
    const Extent seeker = ModelExtent(*file, 7);
    EXPECT_NEAR(seeker.min.z, -16.5f, 0.5f);
}

TEST_F(ContentPlayArt, PowerUpsEachHaveTheirOwnColour)
{
    MetaFilePtr file = LoadModels("Models/Global_Models.3dmf");
    ASSERT_TRUE(file);
    // The base disc (mesh 0) carries the kind's colour.
    std::set<std::vector<int>> colours;
    for (int model : {11, 12, 14, 15, 16, 17, 18}) {
        const TQ3TriMeshData* base = file->topLevelGroups[model].meshes[0];
        const TQ3ColorRGBA& c = base->diffuseColor;
        colours.insert({int(c.r * 4), int(c.g * 4), int(c.b * 4)});
    }
    EXPECT_EQ(colours.size(), 7u);
}

TEST_F(ContentPlayArt, LevelModelsHaveTheirSizesAndCollisionLimits)
{
    MetaFilePtr file = LoadModels("Models/Level1_Models.3dmf");
    ASSERT_TRUE(file);
    CheckSizes(*file, {
                          {1, 200, 0, 200, 40, false},     // lava pool
                          {2, 200, 0, 200, 40, false},     // water pool
                          {8, 200, 120, 0, 15, true},      // rock formation
                          {9, 60, 60, 60, 15, false},      // rock
                          {10, 200, 200, 200, 20, true},   // big obstacle
                          {11, 48, 30, 48, 4, true},       // enclosure
                          {12, 45, 46, 45, 8, true},       // crystals
                          {13, 45, 46, 45, 8, true},
                          {14, 45, 46, 45, 8, true},
                          {15, 80, 0, 80, 6, true},        // nest
                          {22, 100, 200, 100, 10, true},   // steam vent
                          {23, 188, 192, 188, 0.5f, false},  // sinking platform
                          {24, 40, 40, 40, 6, true},       // spore pod
                          {25, 8, 8, 8, 3, false},         // pod shard
                          {26, 60, 60, 60, 12, false},     // lava blob
                      });
    for (int model = 16; model <= 21; model++)
        CheckSizes(*file, {{model, 0, 0, 0, 0, true}});
    // The sinking platform's collision box: top at +98, bottom at -94.
    const Extent slab = ModelExtent(*file, 23);
    EXPECT_NEAR(slab.max.y, 98, 0.5f);
    EXPECT_NEAR(slab.min.y, -94, 0.5f);
    // Models with per-triangle collision.
    EXPECT_LE(Triangles(*file, 8), 300);
    EXPECT_LE(Triangles(*file, 15), 300);
    // The arch can be stood on: its top is a flat face.
    const Extent arch = ModelExtent(*file, 8);
    int topFacing = 0;
    const TQ3MeshList& group = file->topLevelGroups[8];
    for (int m = 0; m < group.numMeshes; m++)
        for (int p = 0; p < group.meshes[m]->numPoints; p++)
            if (std::fabs(group.meshes[m]->points[p].y - arch.max.y) < 0.01f && group.meshes[m]->vertexNormals[p].y > 0.99f)
                topFacing++;
    EXPECT_GE(topFacing, 4);
}

TEST_F(ContentPlayArt, EggsAreCentredAndEachSpeciesLooksDifferent)
{
    MetaFilePtr file = LoadModels("Models/Level1_Models.3dmf");
    ASSERT_TRUE(file);
    std::set<int> textures;
    for (int species = 0; species < 5; species++) {
        SCOPED_TRACE(species);
        const Extent b = ModelExtent(*file, 3 + species);
        EXPECT_NEAR(b.Height(), 28, 1);
        EXPECT_NEAR(b.Width(), 20, 1);
        EXPECT_NEAR((b.min.y + b.max.y) / 2, 0, 0.5f);
        const TQ3TriMeshData* egg = file->topLevelGroups[3 + species].meshes[0];
        ASSERT_GE(egg->textureIndex, 0);
        textures.insert(egg->textureIndex);
    }
    EXPECT_EQ(textures.size(), 5u);
}

TEST_F(ContentPlayArt, ScrollingPoolsAreTexturedFlatPatches)
{
    MetaFilePtr file = LoadModels("Models/Level1_Models.3dmf");
    ASSERT_TRUE(file);
    for (int model : {1, 2, 26}) {
        const TQ3TriMeshData* mesh = file->topLevelGroups[model].meshes[0];
        EXPECT_GE(mesh->textureIndex, 0) << model;
    }
    for (int model : {1, 2}) {
        const TQ3TriMeshData* mesh = file->topLevelGroups[model].meshes[0];
        for (int p = 0; p < mesh->numPoints; p++)
            ASSERT_GT(mesh->vertexNormals[p].y, 0.99f) << model;
    }
}

// Where the game draws each sprite frame: the frame must lie inside the screen and
// inside its place on the infobar.
struct SpritePlace {
    int firstFrame, lastFrame;
    int left, top, right, bottom;  // the area its frames may cover
    bool opaque;                   // a new frame must cover the previous one
};

TEST_F(ContentPlayArt, EverySpriteFitsWhereTheInfobarDrawsIt)
{
    const SpritePlace places[] = {
        {0, 4, 21, 133, 114, 213, true},      // weapon icon, above the ammunition digits
        {5, 14, 0, 0, 640, 480, true},        // digits: checked per use below
        {15, 15, 0, 0, 640, 480, true},
        {16, 44, 38, 274, 114, 452, true},    // fuel gauge: left column, above the lives digit
        {45, 49, 463, 415, 640, 457, false},  // egg marks (frame 45 + i at 463 + 29 i)
    };
    std::vector<Picture> frames;
    for (int i = 0; i < Content::kInfobarSpriteCount; i++)
        frames.push_back(LoadPicture("Sprites/Infobar" + std::to_string(1000 + i) + ".tga"));
    for (const SpritePlace& place : places) {
        for (int f = place.firstFrame; f <= place.lastFrame; f++) {
            SCOPED_TRACE("frame " + std::to_string(f));
            const Picture& p = frames[size_t(f)];
            ASSERT_GT(p.width, 0);
            const int left = f >= 45 ? 463 + 29 * (f - 45) : place.left;
            EXPECT_LE(left + p.width, place.right);
            EXPECT_LE(place.top + p.height, place.bottom);
            if (f >= 45) {
                // Marks sit side by side 29 pixels apart.
                EXPECT_LE(p.width, 29);
            }
            if (place.opaque) {
                for (size_t i = 0; i < p.argb.size(); i += 4)
                    ASSERT_NE(p.argb[i], 0) << "transparent pixel " << i / 4;
            }
        }
    }
    // Digits: 16 apart, and every use stays inside the screen and clear of the 3D pane
    // (x 118 to 628, y 9 to 370).
    const Picture& digit = frames[5];
    EXPECT_EQ(digit.width, 16);
    const struct {
        int lastX, y, count;
    } numbers[] = {{64, 213, 3}, {263, 413, 8}, {69, 52, 2}, {31, 52, 2}, {44, 452, 1}};
    for (const auto& n : numbers) {
        const int left = n.lastX - 16 * (n.count - 1), right = n.lastX + digit.width, bottom = n.y + digit.height;
        EXPECT_GE(left, 0);
        EXPECT_LE(bottom, 480);
        const bool besidePane = right <= 118 || n.y >= 370;
        EXPECT_TRUE(besidePane) << n.lastX << "," << n.y;
    }
    // The fuel gauge empties: frame 16 has more bright pixels than frame 44.
    auto bright = [](const Picture& p) {
        int n = 0;
        for (size_t i = 0; i < p.argb.size(); i += 4)
            n += p.argb[i + 1] + p.argb[i + 2] > 200;
        return n;
    };
    EXPECT_GT(bright(frames[16]), bright(frames[30]));
    EXPECT_GT(bright(frames[30]), bright(frames[44]));
}

TEST_F(ContentPlayArt, EggMarksShareTheEggColours)
{
    for (int species = 0; species < 5; species++) {
        const Picture mark = LoadPicture("Sprites/Infobar" + std::to_string(1045 + species) + ".tga");
        ASSERT_GT(mark.width, 0);
        const uint8_t* c = mark.At(mark.width / 2 + 3, mark.height / 2 + 4);
        const uint32_t rgb = uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
        EXPECT_EQ(rgb, Content::kEggColors[species]) << species;
        EXPECT_EQ(mark.At(0, 0)[0], 0) << "corners are transparent";
    }
}

TEST_F(ContentPlayArt, InfobarFrameLeavesThePaneBlack)
{
    const Picture frame = LoadPicture("Images/Infobar.tga");
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    for (int y = 9; y < 370; y += 7)
        for (int x = 118; x < 628; x += 7)
            ASSERT_EQ(frame.At(x, y)[1] | frame.At(x, y)[2] | frame.At(x, y)[3], 0) << x << "," << y;
    // Something is drawn round it.
    std::set<uint32_t> colours;
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 118; x += 3)
            colours.insert(uint32_t(frame.At(x, y)[1]) << 16 | uint32_t(frame.At(x, y)[2]) << 8 | frame.At(x, y)[3]);
    EXPECT_GE(colours.size(), 8u);
}

TEST_F(ContentPlayArt, ShadowIsASoftSpotInTheBlueChannel)
{
    const Picture shadow = LoadPicture("Images/Shadow.tga");
    ASSERT_EQ(shadow.width, 64);
    ASSERT_EQ(shadow.height, 64);
    EXPECT_GE(shadow.At(32, 32)[3], 250);
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(shadow.At(i, 0)[3], 0);
        EXPECT_EQ(shadow.At(0, i)[3], 0);
    }
    // Soft: opacity falls off steadily from the centre.
    EXPECT_GT(shadow.At(32, 32)[3], shadow.At(32, 16)[3]);
    EXPECT_GT(shadow.At(32, 16)[3], shadow.At(32, 6)[3]);
}

}  // namespace
