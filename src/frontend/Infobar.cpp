// InitInfobar, UpdateInfobar and their disposal; the camera-space placement shared by
// the compass, the GPS map and the pause menu.
#include "frontend/Infobar.h"

#include "app/Alerts.h"
#include "app/MathUtils.h"
#include "app/Shell.h"
#include "game/GameState.h"
#include "images/TGAPicture.h"
#include "objects/ModelGroups.h"
#include "render/QD3DSupport.h"
#include "toolbox/Files.h"
#include "toolbox/Picture.h"

ObjNode* gCompassObject = nullptr;

namespace {

constexpr TQ3Point3D kCompassCoord = {0.0f, -7.0f, -15.0f};
constexpr float kCompassScale = 2.0f;

struct InfobarElement {
    uint16_t dirtyBit;
    void (*draw)();
};

// In drawing order.
constexpr InfobarElement kInfobarElements[] = {
    {INFOBAR_DIRTY_WEAPON, DrawInfobarWeapon}, {INFOBAR_DIRTY_SCORE, DrawInfobarScore},
    {INFOBAR_DIRTY_FUEL, DrawInfobarFuel},     {INFOBAR_DIRTY_TIMER, DrawInfobarTime},
    {INFOBAR_DIRTY_HEALTH, DrawInfobarHealth}, {INFOBAR_DIRTY_EGGS, DrawInfobarEggs},
    {INFOBAR_DIRTY_LIVES, DrawInfobarLives},
};

// The frame picture goes into the current (screen) port at its own frame. Its checks
// are InitInfobar's and their boxes name it.
void DrawInfobarFrame()
{
    FSSpec spec{};
    OSErr err = FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":Images:Infobar.tga", &spec);
    GAME_ASSERT_IN(err == noErr, "InitInfobar");

    PicHandle picHandle = GetPictureFromTGA(&spec);
    GAME_ASSERT_IN(picHandle, "InitInfobar");

    Rect frame = (*picHandle)->picFrame;
    DrawPicture(picHandle, &frame);
    DisposePicture(picHandle);
}

}  // namespace

ObjNode* MakeHUDModel(uint8_t model, TQ3Point3D where, float scale, ObjNodeMoveCall moveCall)
{
    NewObjectDefinition& def = gNewObjectDefinition;
    def.group = kInfobarModelGroup;
    def.type = model;
    def.coord = where;
    def.scale = scale;
    def.rot = 0.0f;
    def.slot = kHUDSlot;
    def.flags = STATUS_HELD;
    def.moveCall = moveCall;
    return MakeNewDisplayGroupObject(&def);
}

void InitInfobar()
{
    InitGPSMap();
    DrawInfobarFrame();

    gCompassObject = MakeHUDModel(kInfobarModel_Compass, kCompassCoord, kCompassScale, MoveCompass);

    gInfobarDirty = 0xFFFF;
    UpdateInfobar();
}

void UpdateInfobar()
{
    for (const InfobarElement& element : kInfobarElements)
        if (gInfobarDirty & element.dirtyBit)
            element.draw();
    gInfobarDirty = 0;
}

void DisposeInfobar()
{
    // The nodes themselves (and the GPS mesh and texture they own) go with the objects.
    gCompassObject = nullptr;
    DisposeGPSMap();
}

void UpdateHUDObjectTransform(ObjNode* theNode)
{
    const TQ3Vector3D& s = theNode->Scale;
    TQ3Matrix4x4 m{{{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}}};

    TQ3Matrix4x4 rotation;
    Q3Matrix4x4_SetRotate_XYZ(&rotation, theNode->Rot.x, theNode->Rot.y, theNode->Rot.z);
    Q3Matrix4x4_Multiply(&m, &rotation, &m);

    const TQ3Point3D& c = theNode->Coord;
    const TQ3Matrix4x4 translation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {c.x, c.y, c.z, 1}}};
    Q3Matrix4x4_Multiply(&m, &translation, &m);

    Q3Matrix4x4_Multiply(&m, &gViewToWorldMatrix, &theNode->BaseTransformMatrix);
}
