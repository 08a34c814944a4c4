// Supertiles in a real GL context: the composed textures with their orientation
// bits (read back from GL and seen in a drawn frame), the meshes, split rules and
// the height planes.
#include "TerrainTestSupport.h"

#include <cmath>

namespace TerrainTest {
namespace {

using TerrainWriter::Texel;

constexpr uint16_t kRed = Texel(255, 0, 0), kGreen = Texel(0, 255, 0), kBlue = Texel(0, 0, 255);
constexpr uint16_t kGrey = Texel(128, 128, 128), kYellow = Texel(255, 255, 0);

// Tile 1: quadrants red, green (top row) and blue, black (bottom row); top is the
// first texel row, which lies towards smaller z.
TileTexture QuadrantTile()
{
    TileTexture t;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            t[size_t(y * 32 + x)] = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : 0);
    return t;
}

struct Orientation {
    uint16_t bits;
    const char* quadrants;  // top-left, top-right, bottom-left, bottom-right
};
// The orientation cases and where they sit in supertile (0, 0): rows 1 and 3.
const Orientation kOrientations[] = {
    {0x0000, "RGBK"}, {0x1000, "BRKG"}, {0x2000, "KBGR"}, {0x3000, "GKRB"},
    {0x4000, "BKRG"}, {0x8000, "GRKB"}, {0xC000, "KBGR"}, {0x9000, "KGBR"},
};
constexpr int kOrientationTiles[8][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 0}, {3, 1}, {3, 2}};

class SuperTileTest : public SuperTileFixture {
protected:
    // A flat 10 x 10 map (2 x 2 supertiles) with the orientation tiles, a yellow
    // tile at (4, 4) and a tile number beyond the tileset at (3, 3).
    void StartOrientationMap()
    {
        TerrainWriter::Terrain terrain = TerrainWriter::Terrain::Blank(10, 10);
        for (int i = 0; i < 8; i++)
            terrain.TextureAt(kOrientationTiles[i][0], kOrientationTiles[i][1]) = uint16_t(kOrientations[i].bits | 1);
        terrain.TextureAt(4, 4) = 2;
        terrain.TextureAt(3, 3) = 0x0FFF;
        terrain.items = {MakeItem(80, 80, 0)};
        StartTerrain(terrain, {SolidTile(kGrey), QuadrantTile(), SolidTile(kYellow)});
    }

    static std::vector<uint8_t> ReadTexture(int32_t slot)
    {
        std::vector<uint8_t> rgba(size_t(SUPERTILE_TEXMAP_SIZE * SUPERTILE_TEXMAP_SIZE * 4));
        Render_BindTexture(gSuperTileMemoryList[slot].glTextureName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // Class of texel (x, y) of the 7 x 7 cell grid's cell (cellRow, cellCol).
    static char TexelClass(const std::vector<uint8_t>& rgba, int cellRow, int cellCol, int x, int y)
    {
        const size_t i = size_t(((cellRow * 32 + y) * SUPERTILE_TEXMAP_SIZE + cellCol * 32 + x) * 4);
        return ColourClass(rgba[i], rgba[i + 1], rgba[i + 2]);
    }

    static std::string CellQuadrants(const std::vector<uint8_t>& rgba, int cellRow, int cellCol)
    {
        std::string q;
        for (auto [x, y] : {std::pair{8, 8}, std::pair{24, 8}, std::pair{8, 24}, std::pair{24, 24}})
            q += TexelClass(rgba, cellRow, cellCol, x, y);
        return q;
    }
};

TEST_F(SuperTileTest, ComposedTexturesShowEachTileAtItsPlaceAndOrientation)
{
    StartOrientationMap();
    ASSERT_EQ(gNumFreeSupertiles, gMaxSuperTiles - 4);
    const std::vector<uint8_t> tex = ReadTexture(gSuperTileGrid[0][0]);

    for (int i = 0; i < 8; i++) {
        const int row = kOrientationTiles[i][0], col = kOrientationTiles[i][1];
        EXPECT_EQ(CellQuadrants(tex, row + 1, col + 1), kOrientations[i].quadrants)
            << "bits 0x" << std::hex << kOrientations[i].bits;
    }
    // Texel-exact corners of the quarter turn: source (y, 31 - x) lands at (x, y).
    EXPECT_EQ(TexelClass(tex, 2, 2, 15, 0), 'B');   // source (0, 16)
    EXPECT_EQ(TexelClass(tex, 2, 2, 16, 0), 'R');   // source (0, 15)
    EXPECT_EQ(TexelClass(tex, 2, 2, 0, 15), 'B');   // source (15, 31)
    EXPECT_EQ(TexelClass(tex, 2, 2, 0, 16), 'K');   // source (16, 31)

    EXPECT_EQ(CellQuadrants(tex, 5, 5), "YYYY");  // tile (4, 4)
    EXPECT_EQ(CellQuadrants(tex, 4, 4), "WWWW");  // tile number beyond the tileset: tile 0
    EXPECT_EQ(CellQuadrants(tex, 1, 6), "WWWW");  // tile (0, 5): the border, from the next supertile
    EXPECT_EQ(CellQuadrants(tex, 0, 0), "WWWW");  // off the map: tile 0

    // The neighbours see tile (4, 4) in their borders.
    EXPECT_EQ(CellQuadrants(ReadTexture(gSuperTileGrid[0][1]), 5, 0), "YYYY");
    EXPECT_EQ(CellQuadrants(ReadTexture(gSuperTileGrid[1][0]), 0, 5), "YYYY");
    EXPECT_EQ(CellQuadrants(ReadTexture(gSuperTileGrid[1][1]), 0, 0), "YYYY");
    EXPECT_EQ(CellQuadrants(ReadTexture(gSuperTileGrid[1][1]), 1, 1), "WWWW");
}

TEST_F(SuperTileTest, DrawnFrameShowsTheTilesWhereTheyLie)
{
    StartOrientationMap();

    // Looking straight down on supertile (0, 0): screen right is +x, screen up -z.
    QD3DViewDef def;
    QD3D_NewViewDef(&def);
    def.cameraFrom = {350, 800, 350};
    def.cameraTo = {350, 0, 350};
    def.cameraUp = {0, 0, -1};
    def.hither = 10;
    def.yon = 2000;
    def.fov = 1.0f;
    def.useFog = 0;
    QD3D_SetupWindow(&def, &view);
    gGameViewInfoPtr = view;
    view->aspectRatio = float(GLTest::kWindowWidth) / float(GLTest::kWindowHeight);
    CalcCameraMatrixInfo(view);

    DrawFrame([&] { DrawTerrain(view); });
    EXPECT_GE(gRenderStats.meshesDrawn, 1);

    // Screen position of a world point on the ground.
    auto pixelOf = [](float x, float z) {
        const float p[4] = {x, 0, z, 1};
        float q[4] = {};
        for (int j = 0; j < 4; j++)
            for (int k = 0; k < 4; k++)
                q[j] += p[k] * gWorldToFrustumMatrix.value[k][j];
        return std::pair<int, int>{int((q[0] / q[3] + 1) * 0.5f * GLTest::kWindowWidth),
                                   int((q[1] / q[3] + 1) * 0.5f * GLTest::kWindowHeight)};
    };
    auto classAt = [&](float x, float z) {
        auto [px, py] = pixelOf(x, z);
        GLTest::RGB c = GLTest::ReadPixel(px, py);
        return ColourClass(c.r, c.g, c.b);
    };
    for (int i = 0; i < 8; i++) {
        const float left = float(kOrientationTiles[i][1] * 140), back = float(kOrientationTiles[i][0] * 140);
        std::string seen;
        for (auto [u, w] : {std::pair{35.f, 35.f}, std::pair{105.f, 35.f}, std::pair{35.f, 105.f},
                            std::pair{105.f, 105.f}})
            seen += classAt(left + u, back + w);
        EXPECT_EQ(seen, kOrientations[i].quadrants) << "bits 0x" << std::hex << kOrientations[i].bits;
    }
    EXPECT_EQ(classAt(4 * 140 + 70, 4 * 140 + 70), 'Y');
    EXPECT_EQ(classAt(2 * 140 + 70, 2 * 140 + 70), 'W');
}

// Corner heights (map bytes) of the plane fixture: four special tiles in
// supertile (0, 0) and a flat raised square in supertile (1, 1).
std::vector<std::vector<uint8_t>> PlaneHeights()
{
    std::vector<std::vector<uint8_t>> h(10, std::vector<uint8_t>(10, 0));
    // Tile (1, 1): A 10, B 20, C 30, D 10: |A - D| < |B - C|, split 1.
    h[1][1] = 10, h[1][2] = 20, h[2][1] = 30, h[2][2] = 10;
    // Tile (1, 3): the same corners, path code 41 forces split 2.
    h[1][3] = 10, h[1][4] = 20, h[2][3] = 30, h[2][4] = 10;
    // Tile (3, 1): A 5, B 15, C 25, D 15: a tie, split 2.
    h[3][1] = 5, h[3][2] = 15, h[4][1] = 25, h[4][2] = 15;
    // Tile (3, 3): A = D = 25, B = C = 0 with path code 42: split 1.
    h[3][3] = 25, h[3][4] = 0, h[4][3] = 0, h[4][4] = 25;
    for (int r = 6; r <= 8; r++)
        for (int c = 6; c <= 8; c++)
            h[size_t(r)][size_t(c)] = 50;
    return h;
}

// Height inside tile (row, col) of PlaneHeights with the given split, computed
// from the corner heights by interpolation over the triangle holding (u, w).
float ExpectedHeight(int row, int col, int split, float u, float w, TQ3Vector3D* normal)
{
    const auto h = PlaneHeights();
    const float A = 4.0f * h[size_t(row)][size_t(col)], B = 4.0f * h[size_t(row)][size_t(col + 1)];
    const float C = 4.0f * h[size_t(row + 1)][size_t(col)], D = 4.0f * h[size_t(row + 1)][size_t(col + 1)];
    const float s = u / 140.0f, t = w / 140.0f;
    // Slopes dh/dx and dh/dz of the triangle; the normal is (-dx, 1, -dz) normalised.
    float dx, dz, height;
    if (split == 1 && std::floor(u) >= std::floor(w)) {  // A B D
        dx = (B - A) / 140, dz = (D - B) / 140, height = A + (B - A) * s + (D - B) * t;
    } else if (split == 1) {  // A C D
        dx = (D - C) / 140, dz = (C - A) / 140, height = A + (C - A) * t + (D - C) * s;
    } else if (std::floor(u) >= 140 - std::floor(w)) {  // B D C
        dx = (D - C) / 140, dz = (D - B) / 140, height = D + (C - D) * (1 - s) + (B - D) * (1 - t);
    } else {  // A B C
        dx = (B - A) / 140, dz = (C - A) / 140, height = A + (B - A) * s + (C - A) * t;
    }
    const float len = std::sqrt(dx * dx + 1 + dz * dz);
    *normal = {-dx / len, 1 / len, -dz / len};
    return height;
}

TEST_F(SuperTileTest, HeightQueriesAnswerThePlaneUnderThePoint)
{
    TerrainWriter::Terrain terrain = TerrainWithCornerHeights(PlaneHeights());
    terrain.PathAt(1, 3) = 41;
    terrain.PathAt(3, 3) = 42;
    terrain.items = {MakeItem(80, 80, 0)};
    StartTerrain(terrain, {SolidTile(kGrey)});

    const SuperTileMemoryType& st = gSuperTileMemoryList[gSuperTileGrid[0][0]];
    EXPECT_EQ(st.splitMode[1 * 5 + 1], 1);
    EXPECT_EQ(st.splitMode[1 * 5 + 3], 2);
    EXPECT_EQ(st.splitMode[3 * 5 + 1], 2);
    EXPECT_EQ(st.splitMode[3 * 5 + 3], 1);
    EXPECT_EQ(gSuperTileMemoryList[gSuperTileGrid[1][1]].splitMode[1 * 5 + 1], 0);

    struct Case {
        int row, col, split;
        float u, w;
    };
    const Case cases[] = {
        {1, 1, 1, 100, 20},  {1, 1, 1, 20, 100},   {1, 1, 1, 70, 70},  // on the diagonal: A B D
        {1, 1, 1, 0, 0},     {1, 1, 1, 139.5f, 0}, {1, 1, 1, 0, 139.5f}, {1, 1, 1, 30.5f, 30.25f},
        {1, 3, 2, 20, 20},   {1, 3, 2, 120, 120},  {1, 3, 2, 70, 70},  // u = 140 - w: B D C
        {1, 3, 2, 69, 70},   {3, 1, 2, 10, 30},    {3, 1, 2, 130, 90},
        {3, 3, 1, 100, 5},   {3, 3, 1, 5, 100},    {3, 3, 1, 139, 139},
    };
    for (const Case& c : cases) {
        TQ3Vector3D normal{};
        const float expected = ExpectedHeight(c.row, c.col, c.split, c.u, c.w, &normal);
        const float x = float(c.col * 140) + c.u, z = float(c.row * 140) + c.w;
        EXPECT_NEAR(GetTerrainHeightAtCoord(x, z), expected, 0.01f) << "tile " << c.row << "," << c.col << " at "
                                                                     << c.u << "," << c.w;
        EXPECT_NEAR(gLastTerrainNormal.x, normal.x, 1e-4f);
        EXPECT_NEAR(gLastTerrainNormal.y, normal.y, 1e-4f);
        EXPECT_NEAR(gLastTerrainNormal.z, normal.z, 1e-4f);
    }

    // At every tile corner the plane and the map agree: both read the corner sample.
    for (int row = 0; row < 10; row++)
        for (int col = 0; col < 10; col++)
            EXPECT_NEAR(GetTerrainHeightAtCoord(float(col * 140), float(row * 140)),
                        GetTerrainHeightFromMap(col * 140, row * 140), 0.01f)
                << row << "," << col;
    // Inside the flat square they agree everywhere; the normal is straight up.
    for (float x = 6 * 140; x < 8 * 140; x += 37.5f) {
        EXPECT_FLOAT_EQ(GetTerrainHeightAtCoord(x, x), 200.0f);
        EXPECT_FLOAT_EQ(gLastTerrainNormal.y, 1.0f);
        EXPECT_FLOAT_EQ(GetTerrainHeightFromMap(int(x), int(x)), 200.0f);
    }
    // Off the map: 0 and the normal untouched.
    gLastTerrainNormal = {0.5f, 0.5f, 0.5f};
    EXPECT_EQ(GetTerrainHeightAtCoord(-1.0f, 10.0f), 0.0f);
    EXPECT_EQ(GetTerrainHeightAtCoord(10.0f, 1400.0f), 0.0f);
    EXPECT_EQ(gLastTerrainNormal.x, 0.5f);
}

TEST_F(SuperTileTest, MeshPointsNormalsTrianglesAndBounds)
{
    std::vector<std::vector<uint8_t>> h = PlaneHeights();
    h[0][0] = 200;  // unsigned for the builder: a vertex at 800
    TerrainWriter::Terrain terrain = TerrainWithCornerHeights(h);
    terrain.PathAt(1, 3) = 41;
    terrain.items = {MakeItem(80, 80, 0)};
    StartTerrain(terrain, {SolidTile(kGrey)});

    const SuperTileMemoryType& st = gSuperTileMemoryList[gSuperTileGrid[0][0]];
    const TQ3TriMeshData* mesh = st.triMesh;
    ASSERT_EQ(mesh->numPoints, 36);
    ASSERT_EQ(mesh->numTriangles, 50);
    EXPECT_EQ(mesh->points[0].y, 800.0f);
    EXPECT_EQ(mesh->points[1 * 6 + 2].x, 280.0f);
    EXPECT_EQ(mesh->points[1 * 6 + 2].y, 80.0f);
    EXPECT_EQ(mesh->points[1 * 6 + 2].z, 140.0f);
    EXPECT_FLOAT_EQ(mesh->vertexUVs[1 * 6 + 2].u, 3.0f / 7);
    EXPECT_FLOAT_EQ(mesh->vertexUVs[1 * 6 + 2].v, 2.0f / 7);

    // Vertex (2, 2): left and right neighbours 120, 120; before 80, after 60.
    const float len = std::sqrt(1 + 0.2f * 0.2f);
    EXPECT_NEAR(mesh->vertexNormals[2 * 6 + 2].x, 0.0f, 1e-6f);
    EXPECT_NEAR(mesh->vertexNormals[2 * 6 + 2].y, 1 / len, 1e-6f);
    EXPECT_NEAR(mesh->vertexNormals[2 * 6 + 2].z, 0.2f / len, 1e-6f);

    // Tile (1, 1) split 1: (A, C, D), (A, D, B); tile (1, 3) split 2: (C, B, A), (C, D, B);
    // counter-clockwise seen from above, so that culling keeps them.
    auto tri = [&](int t) {
        const auto& p = mesh->triangles[t].pointIndices;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(tri(2 * 6 + 0), (std::vector<int>{7, 13, 14}));
    EXPECT_EQ(tri(2 * 6 + 1), (std::vector<int>{7, 14, 8}));
    EXPECT_EQ(tri(2 * 8 + 0), (std::vector<int>{15, 10, 9}));
    EXPECT_EQ(tri(2 * 8 + 1), (std::vector<int>{15, 16, 10}));
    for (int t = 0; t < 50; t++) {
        const auto& p = mesh->triangles[t].pointIndices;
        const TQ3Point3D a = mesh->points[p[0]], b = mesh->points[p[1]], c = mesh->points[p[2]];
        const float upward = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
        EXPECT_GT(upward, 0) << "triangle " << t;
    }

    EXPECT_EQ(mesh->bBox.min.y, 0.0f);
    EXPECT_EQ(mesh->bBox.max.y, 800.0f);
    EXPECT_EQ(mesh->bBox.max.x, 700.0f);
    EXPECT_EQ(st.center.y, 400.0f);
    EXPECT_FLOAT_EQ(st.radius, std::sqrt(700.0f * 700 * 2 + 800.0f * 800) / 2);
    EXPECT_EQ(mesh->glTextureName, st.glTextureName);
}

}  // namespace
}  // namespace TerrainTest
