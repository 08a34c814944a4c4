// The creature sheet: one skeleton object of the type, posed three times with the
// game's animation and skinning and drawn by the object manager, one cell per pose.
#include "Sheets.h"

#include "Framing.h"
#include "Image.h"
#include "PngWriter.h"
#include "Session.h"

#include "app/Shell.h"
#include "objects/Objects.h"
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Viewer {
namespace {

struct Pose {
    int anim;
    float fraction;  // of the animation's length
    const char* name;
};

// Rest, a moving frame and a characteristic one, by the creatures' animation numbers.
constexpr Pose kPoses[MAX_SKELETON_TYPES][3] = {
    {{0, 0.0f, "cruise"}, {0, 0.5f, "cruise"}, {1, 0.5f, "dive"}},      // Ptera
    {{0, 0.0f, "stand"}, {1, 0.5f, "stalk"}, {2, 0.6f, "pounce"}},     // Rex
    {{0, 0.0f, "walk"}, {0, 0.5f, "walk"}, {1, 0.5f, "graze"}},        // Stego
    {{0, 0.0f, "stand"}, {1, 0.5f, "walk"}, {2, 0.5f, "flip"}},        // Deinon
    {{1, 0.0f, "wait"}, {0, 0.5f, "charge"}, {1, 0.5f, "wait"}},       // Tricer
    {{0, 0.0f, "stand"}, {2, 0.5f, "walk"}, {1, 0.4f, "spit"}},        // Diloph
};

constexpr int kGap = 4;
constexpr TQ3ColorRGBA kGapColor = {0.30f, 0.31f, 0.33f, 1};
constexpr TQ3ColorRGBA kCellColor = {0.58f, 0.60f, 0.63f, 1};
// Creatures face -z: the camera stands in front, to their left, a little above.
constexpr TQ3Vector3D kFromDirection = {0.75f, 0.3f, -0.7f};

// Sets the pose and skins the meshes; returns the animation actually used, which is
// the last one when the file has fewer than the table asks for.
int ApplyPose(ObjNode* node, const Pose& pose)
{
    SkeletonObjDataType* skeleton = node->Skeleton;
    const int anim = std::min(pose.anim, int(skeleton->Definition->NumAnims) - 1);
    SetSkeletonAnim(skeleton, anim);
    skeleton->AnimTime = pose.fraction * skeleton->AnimLength;
    UpdateJointPoses(skeleton);
    UpdateSkinnedGeometry(node);
    return anim;
}

}  // namespace

void DrawCreatureSheet(int skeletonType, const std::filesystem::path& outFile)
{
    if (skeletonType < 0 || skeletonType >= MAX_SKELETON_TYPES)
        throw std::runtime_error("skeleton type must be 0 to " + std::to_string(MAX_SKELETON_TYPES - 1));
    LoadSkeletonType(int16_t(skeletonType));
    if (gLoadedSkeletonsList[skeletonType]->NumAnims == 0)
        throw std::runtime_error("the skeleton has no animations");

    NewObjectDefinition def{};
    def.type = uint8_t(skeletonType);
    def.animNum = 0;
    def.coord = {0, 0, 0};
    def.slot = 100;
    def.scale = 1.0f;
    ObjNode* node = MakeNewSkeletonObject(&def);
    if (!node)
        throw std::runtime_error("no object for the skeleton");
    // The sphere from creation fits the first pose only; a leap or a dive must not
    // be culled away.
    node->BoundingSphereRadius = 1.0e9f;

    Lighting lighting;
    LightsForCamera(kFromDirection, &lighting.key, &lighting.fill);
    QD3DViewInfo* view = MakeView(lighting, kCellColor);
    const std::vector<Cell> cells = LayoutGrid(3, gWindowWidth, gWindowHeight, kGap);

    // One distance for all three poses, so they show at the same scale.
    const Pose* poses = kPoses[skeletonType];
    Framing framings[3];
    float distance = 0.0f;
    for (int i = 0; i < 3; i++) {
        ApplyPose(node, poses[i]);
        framings[i] = FrameBox(view, cells[size_t(i)], BoxOfMeshes(node->NumMeshes, node->MeshList), kFromDirection);
        distance = std::max(distance, framings[i].distance);
    }

    ClearAll(kGapColor);
    std::string captions[3];
    for (int i = 0; i < 3; i++) {
        const int anim = ApplyPose(node, poses[i]);
        const SkeletonObjDataType* skeleton = node->Skeleton;
        captions[i] = std::string(GetSkeletonName(int16_t(skeletonType))) + " " + poses[i].name + " A" +
                      std::to_string(anim) + " T" + std::to_string(int(skeleton->AnimTime)) + "/" +
                      std::to_string(int(skeleton->AnimLength));
        framings[i].distance = distance;
        DrawCell(view, cells[size_t(i)], framings[i], [&] { DrawObjects(view); });
    }

    Image image = ReadBackBuffer(gWindowWidth, gWindowHeight);
    for (int i = 0; i < 3; i++) {
        const Cell& cell = cells[size_t(i)];
        DrawCaption(image, cell.left + 6, gWindowHeight - (cell.bottom + cell.height) + 6, captions[i]);
    }
    if (!WritePng(outFile, image.width, image.height, image.rgb))
        throw std::runtime_error("cannot write " + outFile.string());
    DeleteObject(node);
}

}  // namespace Viewer
