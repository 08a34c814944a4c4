// The supertile pool: a fixed set of slots, each with its own 6 x 6 vertex mesh,
// 224 x 224 texture and per-tile planes, rebuilt in place as the terrain scrolls.
#include "terrain/TerrainInternal.h"

#include "app/Alerts.h"
#include "app/MathUtils.h"
#include "game/Difficulty.h"
#include "objects/Objects.h"
#include "render/MeshEffects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "terrain/TerrainQueries.h"
#include "toolbox/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Keeps the ground around the camera in a fixed pool of slots, each owning one mesh and one
// texture for as long as the pool lives. InitSuperTileManager allocates the pool and the composing
// buffer, and must run before the first build. BuildTerrainSuperTile takes the first free slot,
// fills its vertices, planes and triangles from the terrain tables, composes its texture and
// returns the slot number. ReleaseSuperTile finds that number through the grid and only marks the
// slot free, so the next build overwrites its contents. DrawTerrain goes through the slots in use,
// and disposal frees the meshes and textures with the pool.
SuperTileMemoryType* gSuperTileMemoryList = nullptr;
int32_t gMaxSuperTiles = 0;
int32_t gNumFreeSupertiles = 0;
// A cell holds a slot number, or -1 for none. Zero names slot 0, so the grid must be cleared
// before its first use; the zeroes it starts with would read as built supertiles.
int32_t gSuperTileGrid[MAX_SUPERTILES_WIDE][MAX_SUPERTILES_WIDE];
uint16_t* gSuperTileTextureBuffer = nullptr;
uint8_t gHiccupCounter = 0;
bool gBuildingInitialTerrain = false;

namespace {

constexpr int32_t kVertsPerSide = SUPERTILE_SIZE + 1;  // 6
constexpr int32_t kTexCells = SUPERTILE_SIZE + 2;      // 7 tile textures across, with the border
constexpr int32_t kTexels = TERRAIN_TEXTURE_TILE_SIZE;

const RenderModifiers kSuperTileMods = kDefaultRenderMods;

float BoxRadius(const TQ3BoundingBox& box)
{
    const float dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) * 0.5f;
}

// Copies tile texture `tile` into the 32 x 32 cell at (cellRow, cellCol) of the
// composing buffer. Destination texel (x, y) reads the source through q quarter
// turns, each taking (x, y) to (y, 31 - x), then through the mirrors.
void CopyTileTexture(uint16_t value, int32_t cellRow, int32_t cellCol)
{
    // Rows of the buffer are 224 texels apart, so cell (1, 2) starts at 1 * 32 * 224 + 2 * 32 =
    // 7232.
    uint16_t* dest = gSuperTileTextureBuffer + cellRow * kTexels * SUPERTILE_TEXMAP_SIZE + cellCol * kTexels;
    int32_t tile = value & TILENUM_MASK;
    if (tile >= gNumTerrainTextureTiles)
        tile = 0;
    // A tileset without tiles gives black cells rather than a read past its end.
    if (gNumTerrainTextureTiles <= 0) {
        for (int32_t y = 0; y < kTexels; y++)
            std::memset(dest + y * SUPERTILE_TEXMAP_SIZE, 0, kTexels * sizeof(uint16_t));
        return;
    }
    const uint16_t* src = gTileDataPtr + tile * kTexels * kTexels;
    const int32_t quarterTurns = (value & TILE_ROT_MASK) >> 12;
    const bool flipX = value & TILE_FLIPX_MASK, flipY = value & TILE_FLIPY_MASK;

    if (quarterTurns == 0 && !flipX && !flipY) {
        for (int32_t y = 0; y < kTexels; y++)
            std::memcpy(dest + y * SUPERTILE_TEXMAP_SIZE, src + y * kTexels, kTexels * sizeof(uint16_t));
        return;
    }
    for (int32_t y = 0; y < kTexels; y++) {
        for (int32_t x = 0; x < kTexels; x++) {
            int32_t sx = x, sy = y;
            // With one quarter turn, destination (0, 0) reads source (0, 31); a left-right mirror
            // then moves that to (31, 31). Turning first and mirroring second matters, since the
            // two do not commute for odd turns.
            for (int32_t q = 0; q < quarterTurns; q++) {
                const int32_t t = sx;
                sx = sy;
                sy = kTexels - 1 - t;
            }
            if (flipX)
                sx = kTexels - 1 - sx;
            if (flipY)
                sy = kTexels - 1 - sy;
            dest[y * SUPERTILE_TEXMAP_SIZE + x] = src[sy * kTexels + sx];
        }
    }
}

// Composes the 5 x 5 tiles plus a ring of their neighbours, then replaces the slot's texels in
// place. The ring gives filtering at the supertile's edge the texels of the adjoining tile, which
// hides the seam.
void UpdateSuperTileTexture(SuperTileMemoryType& st)
{
    for (int32_t i = 0; i < kTexCells; i++) {
        for (int32_t j = 0; j < kTexCells; j++) {
            // The stored row and col widen to int here, so a supertile at row 0 gives -1 for its
            // border rather than wrapping round. Cells off the map keep value 0 and show tile 0
            // unturned.
            const int32_t row = st.row - 1 + i, col = st.col - 1 + j;
            uint16_t value = 0;
            if (row >= 0 && col >= 0 && row < gTerrainTileDepth && col < gTerrainTileWidth)
                value = gTerrainTextureLayer[row][col];
            CopyTileTexture(value, i, j);
        }
    }
    Render_BindTexture(st.glTextureName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SUPERTILE_TEXMAP_SIZE, SUPERTILE_TEXMAP_SIZE, GL_BGRA,
                    GL_UNSIGNED_SHORT_1_5_5_5_REV, gSuperTileTextureBuffer);
    Render_CheckGLError("UpdateSuperTileTexture", __LINE__);
}

}  // namespace

int32_t SuperTileActiveRange()
{
    return gDifficulty.superTileActiveRange;
}

// Sizes the pool from the active range in force now: range 3 gives 6 * 7 = 42 slots, range 4 gives
// 8 * 9 = 72. A later change of range does not resize it; the pool must be disposed and created
// again.
void CreateSuperTileMemoryList()
{
    const int32_t r = SuperTileActiveRange();
    const int32_t maxSuperTiles = 2 * r * (2 * r + 1);
    GAME_ASSERT_MESSAGE(maxSuperTiles <= 32767, "MAX_SUPERTILES too large. Try decreasing SUPERTILE_ACTIVE_RANGE.");
    GAME_ASSERT_MESSAGE(!gSuperTileMemoryList, "gSuperTileMemoryList already allocated.");

    gSuperTileMemoryList =
        reinterpret_cast<SuperTileMemoryType*>(NewPtrClear(Size(maxSuperTiles) * Size(sizeof(SuperTileMemoryType))));
    GAME_ASSERT(gSuperTileMemoryList);
    gMaxSuperTiles = maxSuperTiles;

    Ptr blankTexPtr = NewPtrClear(SUPERTILE_TEXMAP_SIZE * SUPERTILE_TEXMAP_SIZE * 2);
    GAME_ASSERT(blankTexPtr);

    for (int32_t i = 0; i < maxSuperTiles; i++) {
        SuperTileMemoryType& st = gSuperTileMemoryList[i];
        st.isUsed = 0;
        st.glTextureName = Render_LoadTexture(GL_RGB, SUPERTILE_TEXMAP_SIZE, SUPERTILE_TEXMAP_SIZE, GL_BGRA,
                                              GL_UNSIGNED_SHORT_1_5_5_5_REV, blankTexPtr,
                                              kRendererTextureFlags_ClampU | kRendererTextureFlags_ClampV);

        TQ3TriMeshData* tmd = Q3TriMeshData_New(SUPERTILE_SIZE * SUPERTILE_SIZE * 2, kVertsPerSide * kVertsPerSide,
                                                kQ3TriMeshDataFeatureVertexUVs | kQ3TriMeshDataFeatureVertexNormals);
        GAME_ASSERT(tmd);
        for (int32_t row = 0; row < kVertsPerSide; row++) {
            for (int32_t col = 0; col < kVertsPerSide; col++) {
                const int32_t v = row * kVertsPerSide + col;
                // Texture coordinates run from 1/7 to 6/7, leaving the border cells outside the
                // mesh. They are the same for any position on the map, so builds never rewrite
                // them.
                tmd->vertexUVs[v] = {float(col + 1) / float(kTexCells), float(row + 1) / float(kTexCells)};
                tmd->points[v] = {0, 0, 0};
                tmd->vertexNormals[v] = {0, 1, 0};
            }
        }
        // A placeholder box; each build sets the real one.
        tmd->bBox = {{0, 0, 0}, {700, 700, 700}, 0};
        tmd->texturingMode = kQ3TexturingMode_Opaque;
        // Mesh and texture stay paired for the life of the slot, so a build only has to replace
        // the texels.
        tmd->glTextureName = st.glTextureName;
        st.triMesh = tmd;
        st.radius = BoxRadius(tmd->bBox);
    }
    DisposePtr(blankTexPtr);
    gNumFreeSupertiles = maxSuperTiles;
}

void DisposeSuperTileMemoryList()
{
    if (gSuperTileMemoryList) {
        // The loop needs gMaxSuperTiles as the pool was created, so the counts are zeroed only
        // afterwards. At zero, DrawTerrain finds no slots to visit.
        for (int32_t i = 0; i < gMaxSuperTiles; i++) {
            Render_DeleteTexture(gSuperTileMemoryList[i].glTextureName);
            Q3TriMeshData_Dispose(gSuperTileMemoryList[i].triMesh);
        }
        DisposePtr(reinterpret_cast<Ptr>(gSuperTileMemoryList));
        gSuperTileMemoryList = nullptr;
    }
    gMaxSuperTiles = 0;
    gNumFreeSupertiles = 0;
    DisposePtr(reinterpret_cast<Ptr>(gSuperTileTextureBuffer));
    gSuperTileTextureBuffer = nullptr;
    ClearSuperTileGrid();
}

void ClearSuperTileGrid()
{
    for (auto& row : gSuperTileGrid)
        for (int32_t& cell : row)
            cell = -1;
}

void InitSuperTileManager()
{
    CreateSuperTileMemoryList();
    ClearSuperTileGrid();
    gHiccupCounter = 0;
    gSuperTileTextureBuffer =
        reinterpret_cast<uint16_t*>(NewPtrClear(SUPERTILE_TEXMAP_SIZE * SUPERTILE_TEXMAP_SIZE * 2));
    GAME_ASSERT(gSuperTileTextureBuffer);
}

// Takes tile coordinates, column first, whereas ReleaseSuperTile takes grid cells, row first. The
// grid is not written here: the caller has to store the returned slot in it, or the slot cannot be
// released.
int32_t BuildTerrainSuperTile(int32_t startCol, int32_t startRow)
{
    int32_t slot = 0;
    while (slot < gMaxSuperTiles && gSuperTileMemoryList[slot].isUsed)
        slot++;
    if (slot >= gMaxSuperTiles)
        DoFatalAlert("No Free Supertiles!");

    SuperTileMemoryType& st = gSuperTileMemoryList[slot];
    st.isUsed = 1;
    gNumFreeSupertiles--;
    if (gBuildingInitialTerrain) {
        st.hiccupTimer = 0;
    } else {
        // Staggers new supertiles over 0 to 7 skipped draws, so a row built at once does not all
        // appear in one frame. The counter's wrap at 256 is a multiple of 8 and keeps the sequence
        // even. The initial terrain gets 0 and shows at once.
        st.hiccupTimer = gHiccupCounter & 7;
        gHiccupCounter++;
    }
    st.row = uint16_t(startRow);
    st.col = uint16_t(startCol);
    st.left = startCol * TERRAIN_TILE_SIZE;
    st.back = startRow * TERRAIN_TILE_SIZE;
    st.center.x = float(st.left + SUPERTILE_UNITS / 2);
    st.center.z = float(st.back + SUPERTILE_UNITS / 2);

    // Corner heights with a one-corner margin for the normals.
    float heights[kVertsPerSide + 2][kVertsPerSide + 2];
    // Vertex (i, j) is heights[i + 1][j + 1]. Corners off the map read as 0, so normals along the
    // map's edge lean as if the ground dropped away there.
    for (int32_t i = 0; i < kVertsPerSide + 2; i++)
        for (int32_t j = 0; j < kVertsPerSide + 2; j++)
            heights[i][j] = GetTerrainCornerHeight(startRow - 1 + i, startCol - 1 + j);

    TQ3TriMeshData* tmd = st.triMesh;
    float lowest = 1000000.0f, highest = -1000000.0f;
    for (int32_t i = 0; i < kVertsPerSide; i++) {
        for (int32_t j = 0; j < kVertsPerSide; j++) {
            const float h = heights[i + 1][j + 1];
            tmd->points[i * kVertsPerSide + j] = {float(st.left + j * TERRAIN_TILE_SIZE), h,
                                                  float(st.back + i * TERRAIN_TILE_SIZE)};
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);

            // Central differences between the neighbouring corners. Adjacent supertiles read the
            // same corners for a shared vertex and get the same normal, so no lighting seam shows
            // between them.
            const float hL = heights[i + 1][j], hR = heights[i + 1][j + 2];
            const float hU = heights[i][j + 1], hD = heights[i + 2][j + 1];
            FastNormalizeVector((hL - hR) * 0.01f, 1.0f, (hU - hD) * 0.01f, &tmd->vertexNormals[i * kVertsPerSide + j]);
        }
    }

    int32_t triangle = 0;
    for (int32_t i = 0; i < SUPERTILE_SIZE; i++) {
        for (int32_t j = 0; j < SUPERTILE_SIZE; j++) {
            const int32_t tile = i * SUPERTILE_SIZE + j;
            // A and B are the tile's back corners, C and D its front ones, with A and C on the
            // left. Split 1 cuts along A-D and split 2 along B-C.
            const uint16_t a = uint16_t(i * kVertsPerSide + j), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + kVertsPerSide), d = uint16_t(c + 1);
            const TQ3Point3D* p = tmd->points;
            const int32_t hA = int32_t(p[a].y), hB = int32_t(p[b].y), hC = int32_t(p[c].y), hD = int32_t(p[d].y);

            uint8_t split;
            // A level tile needs one plane, stored twice so that either lookup gives the same
            // answer. Its triangles below still use the B-C cut.
            if (hA == hB && hA == hC && hA == hD) {
                split = 0;
                CalcTrianglePlane(&st.tilePlane[tile], &p[a], &p[b], &p[d]);
                st.tilePlane2[tile] = st.tilePlane[tile];
            } else {
                const int32_t path = GetPathTileNum(st.left + j * TERRAIN_TILE_SIZE, st.back + i * TERRAIN_TILE_SIZE);
                if (path == PATH_SPLIT_2)
                    split = 2;
                else if (path == PATH_SPLIT_1)
                    split = 1;
                else
                    split = std::abs(hA - hD) >= std::abs(hB - hC) ? 2 : 1;
                if (split == 1) {
                    // The planes must follow the same cut as the triangles, or heights taken from
                    // them would leave the drawn ground. The first plane is the half holding C in
                    // split 1 and A in split 2. Every plane lists its points in the same turning
                    // sense, so the normals agree in side.
                    CalcTrianglePlane(&st.tilePlane[tile], &p[a], &p[d], &p[c]);
                    CalcTrianglePlane(&st.tilePlane2[tile], &p[a], &p[b], &p[d]);
                } else {
                    CalcTrianglePlane(&st.tilePlane[tile], &p[a], &p[b], &p[c]);
                    CalcTrianglePlane(&st.tilePlane2[tile], &p[b], &p[d], &p[c]);
                }
            }
            st.splitMode[tile] = split;

            // Wound counter-clockwise seen from above (A C D / A D B, C B A / C D B):
            // the renderer culls back faces, and the other winding would face down and
            // leave the ground invisible from above.
            if (split == 1) {
                tmd->triangles[triangle++] = {{a, c, d}};
                tmd->triangles[triangle++] = {{a, d, b}};
            } else {
                tmd->triangles[triangle++] = {{c, b, a}};
                tmd->triangles[triangle++] = {{c, d, b}};
            }
        }
    }

    // The vertical extent comes from this build's own corners. The centre and radius below follow
    // from it, and DrawTerrain culls by them; a level supertile has a radius of about 495.
    tmd->bBox = {{float(st.left), lowest, float(st.back)},
                 {float(st.left + SUPERTILE_UNITS), highest, float(st.back + SUPERTILE_UNITS)},
                 0};
    st.center.y = (lowest + highest) * 0.5f;
    st.radius = BoxRadius(tmd->bBox);

    // Needs st.row and st.col from above, and the composing buffer from InitSuperTileManager.
    UpdateSuperTileTexture(st);
    return slot;
}

// An empty cell is left alone, so releasing twice does not count the slot free twice. Row and col
// must lie within the grid, as they are not checked here.
void ReleaseSuperTile(int32_t row, int32_t col)
{
    int32_t& cell = gSuperTileGrid[row][col];
    if (cell < 0)
        return;
    gSuperTileMemoryList[cell].isUsed = 0;
    gNumFreeSupertiles++;
    cell = -1;
}

void DrawTerrain(QD3DViewInfo* view)
{
    for (int32_t i = 0; i < gMaxSuperTiles; i++) {
        SuperTileMemoryType& st = gSuperTileMemoryList[i];
        if (!st.isUsed)
            continue;
        // The delay counts down before the frustum test, so it also runs out for supertiles that
        // are out of view.
        if (st.hiccupTimer > 0) {
            st.hiccupTimer--;
            continue;
        }
        if (IsSphereInFrustum_XZ(&st.center, st.radius))
            Render_SubmitMesh(st.triMesh, nullptr, &kSuperTileMods, &st.center);
    }
    DrawObjects(view);
    QD3D_DrawShards();
}

void DisposeTerrain()
{
    DisposeTerrainTables();
    DisposeSuperTileMemoryList();
}
