/*
 * Gives a node a flat, textured shadow node and keeps it beneath its owner. The texture must exist
 * before a shadow is attached, which an assertion checks. AttachShadowToObject stores the
 * full-size scales in SpecialF, and UpdateShadow derives the current size from them on each call.
 * Placement reads gCoord, so the owner's working position must be loaded when the shadow is
 * updated.
 */
#include "objects/Shadows.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "images/TGAPicture.h"
#include "objects/ModelGroups.h"
#include "objects/Objects.h"
#include "render/Renderer.h"
#include "terrain/TerrainQueries.h"
#include "toolbox/Memory.h"

namespace {

constexpr uint32_t CTYPE_BLOCKSHADOW = 0x100;  // shadows lie on top of such objects
constexpr int kShadowGroup = 2;
constexpr int kShadowModel = 1;
constexpr int16_t kShadowSlot = 3001;
constexpr uint32_t kShadowStatusBits = 0x48000;  // STATUS_NO_Z_WRITE and an inert bit
constexpr int32_t kShadowSortPriority = 9999;

// First shadow-catching node whose box contains the point from above.
ObjNode* FindShadowCatcher(int32_t x, int32_t y, int32_t z)
{
    for (ObjNode* node = gFirstNodePtr; node; node = node->NextNode) {
        // OBJNODE_DELETED_CTYPE has this bit clear, so a node marked deleted catches no shadow.
        if (!(node->CType & CTYPE_BLOCKSHADOW) || !node->NumCollisionBoxes)
            continue;
        const CollisionBox& box = node->CollisionBoxes[0];
        // The height test uses the bottom of the box, so a point inside the box also counts. The
        // first match in list order wins, even if another catcher is higher.
        if (y >= box.bottom && x >= box.left && x <= box.right && z >= box.back && z <= box.front)
            return node;
    }
    return nullptr;
}

}  // namespace

void MakeShadowTexture()
{
    if (gShadowGLTextureName)
        return;

    FSSpec spec;
    OSErr err = FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":Images:Shadow.tga", &spec);
    GAME_ASSERT_AT(!err, 521);

    PicHandle picHandle = GetPictureFromTGA(&spec);
    GAME_ASSERT_AT(picHandle, 524);
    GAME_ASSERT_AT(*picHandle, 525);

    Picture* picture = *picHandle;
    const int32_t width = picture->picFrame.right - picture->picFrame.left;
    const int32_t height = picture->picFrame.bottom - picture->picFrame.top;

    // White everywhere, with the image's blue channel as alpha.
    uint8_t* pixel = picture->pixels;
    for (int32_t i = 0; i < width * height; i++, pixel += 4) {
        // Must come first, because pixel[3] is overwritten below. A blue value of 128 becomes
        // white with alpha 128.
        pixel[0] = pixel[3];
        pixel[1] = 255;
        pixel[2] = 255;
        pixel[3] = 255;
    }

    GAME_ASSERT_MESSAGE_AT(gShadowGLTextureName == 0, "shadow texture already allocated", 557);
    gShadowGLTextureName =
        Render_LoadTexture(GL_RGBA, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, picture->pixels, 0);

    DisposeHandle(reinterpret_cast<Handle>(picHandle));
}

// Overwrites fields of the shared gNewObjectDefinition, so a caller must not expect its own values
// there afterwards. On a null return theNode->ShadowNode is left as it was.
ObjNode* AttachShadowToObject(ObjNode* theNode, float scaleX, float scaleZ)
{
    if (!gGamePrefs.shadows)
        return nullptr;

    NewObjectDefinition& def = gNewObjectDefinition;
    def.group = kShadowGroup;
    def.type = kShadowModel;
    def.coord = TQ3Point3D{theNode->Coord.x, theNode->Coord.y + 0.5f, theNode->Coord.z};
    def.flags = kShadowStatusBits;
    def.slot = kShadowSlot;
    def.moveCall = nullptr;
    def.rot = 0;
    def.scale = scaleX;
    ObjNode* shadowObj = MakeNewDisplayGroupObject(&def);
    if (!shadowObj)
        return nullptr;

    GAME_ASSERT_AT(gShadowGLTextureName != 0, 160);

    // The shadow model's mesh is shared by every shadow.
    TQ3TriMeshData* mesh = shadowObj->MeshList[0];
    mesh->diffuseColor = TQ3ColorRGBA{0, 0, 0, 1};
    mesh->glTextureName = gShadowGLTextureName;
    mesh->texturingMode = kQ3TexturingMode_AlphaBlend;

    theNode->ShadowNode = shadowObj;
    // Kept apart from Scale, which UpdateShadow overwrites; shrinking Scale itself would compound
    // from call to call.
    shadowObj->SpecialF[0] = scaleX;
    shadowObj->SpecialF[1] = scaleZ;
    shadowObj->RenderModifiers.sortPriority = kShadowSortPriority;
    return shadowObj;
}

void UpdateShadow(ObjNode* theNode)
{
    ObjNode* shadowNode = theNode->ShadowNode;
    if (!shadowNode)
        return;

    shadowNode->Coord = gCoord;
    shadowNode->Rot.y = theNode->Rot.y;

    ObjNode* catcher = FindShadowCatcher(int32_t(gCoord.x), int32_t(gCoord.y), int32_t(gCoord.z));
    if (catcher) {
        // Clears any tilt left from lying on sloping terrain, since the top of a box is level.
        shadowNode->Rot.x = 0;
        shadowNode->Rot.z = 0;
        shadowNode->Coord.y = float(catcher->CollisionBoxes[0].top) + 0.5f;
    } else {
        shadowNode->Coord.y = GetTerrainHeightAtCoord(gCoord.x, gCoord.z) + 3.0f;
        // Uses the scale left by the previous update, as the new one is computed below; a scale of
        // 2 gives a reach of 50.
        float reach = shadowNode->Scale.x * 25.0f;
        RotateOnTerrain(shadowNode, reach, reach);
    }

    // At most halved, at 200 units above the ground.
    float height = (gCoord.y - shadowNode->Coord.y) / 400.0f;
    if (height > 0.5f)
        height = 0.5f;
    // An owner 100 units above its shadow gives 0.25 and a factor of 0.75, so a full scale of 2
    // becomes 1.5.
    const float factor = 1.0f - height;
    shadowNode->Scale.x = factor * shadowNode->SpecialF[0];
    shadowNode->Scale.z = factor * shadowNode->SpecialF[1];

    if (catcher)
        UpdateObjectTransforms(shadowNode);
}
