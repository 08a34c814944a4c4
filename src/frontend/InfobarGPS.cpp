// The GPS map: a translucent square in camera space showing the island's map around
// the player, turned with the player, redrawn when the player enters a new cell.
#include "frontend/Infobar.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "game/Player.h"
#include "game/PlayerPosition.h"
#include "images/TGAPicture.h"
#include "input/Input.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"
#include "toolbox/Files.h"
#include "toolbox/Picture.h"

GWorldPtr gGPSMapWorld = nullptr;
GWorldPtr gGPSWorld = nullptr;
ObjNode* gGPSObject = nullptr;
int32_t gGPSLastCellX = kGPSNoCell;
int32_t gGPSLastCellZ = kGPSNoCell;

namespace {

constexpr float kQuadHalfSize = 2.5f;
constexpr TQ3Point3D kGPSCoord = {8.5f, 5.0f, -15.0f};
constexpr float kGPSTransparency = 0.75f;
constexpr int32_t kGPSSortPriority = -9999;
constexpr float kCellsPerUnit = 0.005f;        // a new picture every 200 units
constexpr float kMapPixelsPerUnit = 0.007142857f;  // one map pixel per 140-unit tile
constexpr int kSpan = kGPSSize - 2;            // map pixels shown inside the border
constexpr int kCentre = 31;

GLuint gGPSTextureName = 0;

// Makes a port current for the life of the object, then puts the previous one back.
class DrawingInto {
public:
    explicit DrawingInto(GWorldPtr port)
    {
        GetGWorld(&savedPort, &savedDevice);
        SetGWorld(port, nullptr);
    }
    ~DrawingInto() { SetGWorld(savedPort, savedDevice); }
    DrawingInto(const DrawingInto&) = delete;
    DrawingInto& operator=(const DrawingInto&) = delete;

private:
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
};

// The helpers of InitGPSMap: their failed checks are InitGPSMap's and name it.
TQ3TriMeshData* MakeGPSQuad()
{
    TQ3TriMeshData* mesh = Q3TriMeshData_New(2, 4, kQ3TriMeshDataFeatureVertexUVs);
    GAME_ASSERT_IN(mesh, "InitGPSMap");

    const float h = kQuadHalfSize;
    mesh->points[0] = {-h, h, 0};
    mesh->points[1] = {h, h, 0};
    mesh->points[2] = {h, -h, 0};
    mesh->points[3] = {-h, -h, 0};
    mesh->vertexUVs[0] = {0, 0};
    mesh->vertexUVs[1] = {1, 0};
    mesh->vertexUVs[2] = {1, 1};
    mesh->vertexUVs[3] = {0, 1};
    mesh->triangles[0] = {{0, 3, 1}};
    mesh->triangles[1] = {{1, 3, 2}};
    mesh->bBox = {{-h, -h, 0}, {h, h, 0}, 0};
    return mesh;
}

void LoadGPSMapPicture()
{
    FSSpec spec{};
    OSErr myErr = FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":Images:Map.tga", &spec);
    GAME_ASSERT_IN(!myErr, "InitGPSMap");
    PicHandle pict = GetPictureFromTGA(&spec);
    GAME_ASSERT_IN(pict, "InitGPSMap");

    Rect frame = (*pict)->picFrame;
    myErr = NewGWorld(&gGPSMapWorld, 16, &frame, 0);
    GAME_ASSERT_IN(!myErr, "InitGPSMap");

    {
        DrawingInto mapPort(gGPSMapWorld);
        DrawPicture(pict, &frame);
    }
    DisposePicture(pict);
}

struct Cuts {
    int16_t low, high;
};

// Raises a negative source start to 0 and lowers a source end beyond the map to its
// edge, moving the destination span by the same amounts.
Cuts ClipSpan(int16_t& srcLow, int16_t& srcHigh, int16_t& dstLow, int16_t& dstHigh, int16_t mapEnd)
{
    Cuts cuts{0, 0};
    if (srcLow < 0) {
        cuts.low = int16_t(-srcLow);
        srcLow = 0;
        dstLow = int16_t(dstLow + cuts.low);
    }
    if (srcHigh > mapEnd) {
        cuts.high = int16_t(srcHigh - mapEnd);
        srcHigh = mapEnd;
        dstHigh = int16_t(dstHigh - cuts.high);
    }
    return cuts;
}

// In the square, the strips the map did not cover go black; then the player's cross
// and a mark at the top edge (which is ahead once turned) are drawn over it.
void EraseCutsAndDrawCross(Cuts across, Cuts down)
{
    DrawingInto squarePort(gGPSWorld);

    BackColor(blackColor);
    Rect strip;
    if (across.low > 0) {
        SetRect(&strip, 1, 1, int16_t(1 + across.low), kGPSSize - 1);
        EraseRect(&strip);
    }
    if (across.high > 0) {
        SetRect(&strip, int16_t(kGPSSize - 1 - across.high), 1, kGPSSize - 1, kGPSSize - 1);
        EraseRect(&strip);
    }
    if (down.low > 0) {
        SetRect(&strip, 1, 1, kGPSSize - 1, int16_t(1 + down.low));
        EraseRect(&strip);
    }
    if (down.high > 0) {
        SetRect(&strip, 1, int16_t(kGPSSize - 1 - down.high), kGPSSize - 1, kGPSSize - 1);
        EraseRect(&strip);
    }

    ForeColor(yellowColor);
    MoveTo(kCentre, 0);
    LineTo(kCentre, kSpan);
    MoveTo(0, kCentre);
    LineTo(kSpan, kCentre);
    MoveTo(kCentre - 3, 0);
    LineTo(kCentre + 3, 0);
}

// Redraws the square around the player's map pixel and uploads it.
void DrawGPSSquare(float playerX, float playerZ)
{
    Rect dst = {1, 1, kGPSSize - 1, kGPSSize - 1};
    Rect src;
    src.left = int16_t(int32_t(playerX * kMapPixelsPerUnit) - kCentre);
    src.top = int16_t(int32_t(playerZ * kMapPixelsPerUnit) - kCentre);
    src.right = int16_t(src.left + kSpan);
    src.bottom = int16_t(src.top + kSpan);

    // Parts of the square beyond the map are cut from both rectangles, and later erased.
    const Rect& map = gGPSMapWorld->portRect;
    const Cuts across = ClipSpan(src.left, src.right, dst.left, dst.right, map.right);
    const Cuts down = ClipSpan(src.top, src.bottom, dst.top, dst.bottom, map.bottom);

    DumpGWorldToGWorld(gGPSMapWorld, gGPSWorld, &src, &dst);

    EraseCutsAndDrawCross(across, down);

    Render_BindTexture(gGPSTextureName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kGPSSize, kGPSSize, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8,
                    gGPSWorld->pixels.data.data());
    Render_CheckGLError("MoveGPS", __LINE__);
}

}  // namespace

void DisposeGPSMap()
{
    if (gGPSMapWorld) {
        DisposeGWorld(gGPSMapWorld);
        gGPSMapWorld = nullptr;
    }
    if (gGPSWorld) {
        DisposeGWorld(gGPSWorld);
        gGPSWorld = nullptr;
    }
    // The texture belongs to the GPS node and goes with it.
    gGPSTextureName = 0;
    gGPSObject = nullptr;
}

void InitGPSMap()
{
    DisposeGPSMap();

    // The picture first: a missing one ends the program before the mesh is made, so
    // nothing is left unowned (the order of the two checks is otherwise free).
    LoadGPSMapPicture();
    TQ3TriMeshData* mesh = MakeGPSQuad();

    const Rect square = {0, 0, kGPSSize, kGPSSize};
    OSErr myErr = NewGWorld(&gGPSWorld, 16, &square, 0);
    GAME_ASSERT(!myErr);

    {
        DrawingInto squarePort(gGPSWorld);
        ForeColor(blackColor);
        FrameRect(&square);
    }

    gGPSTextureName = Render_LoadTexture(GL_RGB, kGPSSize, kGPSSize, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8,
                                         gGPSWorld->pixels.data.data(),
                                         kRendererTextureFlags_ClampU | kRendererTextureFlags_ClampV);
    mesh->glTextureName = gGPSTextureName;
    mesh->texturingMode = kQ3TexturingMode_Opaque;

    NewObjectDefinition& def = gNewObjectDefinition;
    def.genre = 1;
    def.group = 0;
    def.type = 0;  // not left over from the last object made: the replay checks compare it
    def.coord = kGPSCoord;
    def.scale = 1.0f;
    def.rot = 0.0f;
    def.slot = kHUDSlot;
    def.flags = STATUS_UNLIT | STATUS_HELD;
    def.moveCall = MoveGPS;
    gGPSObject = MakeNewObject(&def);
    GAME_ASSERT(gGPSObject);
    CreateBaseGroup(gGPSObject);
    AttachGeometryToDisplayGroupObject(gGPSObject, 1, &mesh);
    gGPSObject->OwnsMeshMemory[0] = 1;
    gGPSObject->OwnsMeshTexture[0] = 1;
    SetObjectTransparency(gGPSObject, kGPSTransparency);
    gGPSObject->RenderModifiers.sortPriority = kGPSSortPriority;

    gGPSLastCellX = kGPSNoCell;
    gGPSLastCellZ = kGPSNoCell;
}

void MoveGPS(ObjNode* theNode)
{
    bool justShown = false;
    if (GetNewNeedState(kNeed_ToggleGPS)) {
        justShown = (theNode->StatusBits & STATUS_HIDDEN) != 0;
        theNode->StatusBits ^= STATUS_HIDDEN;
    }
    if (theNode->StatusBits & STATUS_HIDDEN)
        return;

    const int32_t cellX = int32_t(gPlayerPosition.x * kCellsPerUnit);
    const int32_t cellZ = int32_t(gPlayerPosition.z * kCellsPerUnit);
    if (cellX != gGPSLastCellX || cellZ != gGPSLastCellZ || justShown) {
        DrawGPSSquare(gPlayerPosition.x, gPlayerPosition.z);
        gGPSLastCellX = cellX;
        gGPSLastCellZ = cellZ;
    }

    theNode->Rot.z = gPlayerNode ? -gPlayerNode->Rot.y : 0.0f;

    // Keeps the map at the same screen edge for any window shape.
    const QD3DPaneClip& clip = gGameViewInfoPtr->paneClip;
    const float paneShape = float(640 - clip.left - clip.right) / float(480 - clip.top - clip.bottom);
    theNode->Coord.x = gGameViewInfoPtr->aspectRatio / paneShape * 11.5f - 3.1875f;
    UpdateHUDObjectTransform(theNode);
}
