// The table of loaded skeleton definitions, their release, and the acceleration
// curve that shapes keyframe interpolation.
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonLoad.h"

#include "app/Alerts.h"
#include "render/Renderer.h"
#include "toolbox/Memory.h"


// Keeps at most one loaded definition per skeleton type and serves the easing values used between
// keyframes. A slot is filled on the first request and stays filled until its type is freed.
// InitSkeletonManager has to run before the rest, since it fills the curve and empties the slots.
// Skeleton objects hold plain pointers to these definitions, so a type may be freed only when no
// object uses it any more.
SkeletonDefinition* gLoadedSkeletonsList[MAX_SKELETON_TYPES];
float gAccelerationCurve[ACCELERATION_CURVE_SIZE];

namespace {

void BuildAccelerationCurve()
{
    // Smoothstep from 0 towards 1.
    for (int i = 0; i < ACCELERATION_CURVE_SIZE; i++) {
        // Divides by the full size, so b never reaches 1 and the last entry lies slightly below 1.
        const float b = float(i) / float(ACCELERATION_CURVE_SIZE);
        // For b = 0.25 this is 2.5 * 0.0625 = 0.15625, and for b = 0.5 it is exactly 0.5.
        gAccelerationCurve[i] = (3.0f - 2.0f * b) * b * b;
    }
}

template <typename T>
void DisposeArray(T*& array)
{
    // The pointer comes in by reference, so the owner's field is cleared and cannot lead to the
    // freed block.
    DisposePtr(reinterpret_cast<Ptr>(array));
    array = nullptr;
}

}  // namespace

void InitSkeletonManager()
{
    BuildAccelerationCurve();
    InstallSkeletonObjectServices();
    // Clears the slots without releasing them, so definitions still loaded would be lost.
    for (SkeletonDefinition*& slot : gLoadedSkeletonsList)
        slot = nullptr;
}

void LoadSkeletonType(int16_t skeletonType)
{
    if (skeletonType < 0 || skeletonType >= MAX_SKELETON_TYPES)
        DoFatalAlert("LoadSkeleton: Unknown skeletonType!");
    // A second request changes nothing. If loading throws, the slot keeps its null.
    if (!gLoadedSkeletonsList[skeletonType])
        gLoadedSkeletonsList[skeletonType] = LoadSkeletonFile(skeletonType);
}

void FreeSkeletonType(int16_t skeletonType)
{
    if (skeletonType < 0 || skeletonType >= MAX_SKELETON_TYPES)
        return;
    // An empty slot passes null, which returns at once.
    FreeSkeletonDefinition(gLoadedSkeletonsList[skeletonType]);
    gLoadedSkeletonsList[skeletonType] = nullptr;
}

void FreeAllSkeletonTypes(int16_t skeletonTypeToKeep)
{
    // A value outside the range, such as -1, keeps nothing.
    for (int16_t i = 0; i < MAX_SKELETON_TYPES; i++)
        if (i != skeletonTypeToKeep)
            FreeSkeletonType(i);
}

// Also releases a definition that a refused file left half built.
void FreeSkeletonDefinition(SkeletonDefinition* skeleton)
{
    if (!skeleton)
        return;

    // NumBones is set before Bones is allocated, so the count alone does not show that the array
    // exists. The inner lists go first, while their pointers can still be read.
    if (skeleton->Bones) {
        for (int i = 0; i < skeleton->NumBones; i++) {
            DisposeArray(skeleton->Bones[i].pointList);
            DisposeArray(skeleton->Bones[i].normalList);
        }
        DisposeArray(skeleton->Bones);
    }

    DisposeArray(skeleton->NumAnimEvents);
    if (skeleton->AnimEventsList) {
        for (int i = 0; i < skeleton->NumAnims; i++)
            DisposeArray(skeleton->AnimEventsList[i]);
        DisposeArray(skeleton->AnimEventsList);
    }

    // Covers every slot and not just NumBones of them; unused ones are still null from the zeroed
    // allocation.
    for (JointKeyframeList& joint : skeleton->JointAnimations) {
        if (!joint.Keyframes)
            continue;
        DisposeArray(joint.Keyframes[0]);  // the block all the joint's pointers point into
        DisposeArray(joint.Keyframes);
    }

    DisposeArray(skeleton->decomposedTriMeshPtrs);
    DisposeArray(skeleton->decomposedPointList);
    DisposeArray(skeleton->decomposedNormalsList);

    if (skeleton->referenceModel) {
        Q3MetaFile_Dispose(skeleton->referenceModel);
        skeleton->referenceModel = nullptr;
    }

    if (skeleton->textureNames) {
        // A name stays 0 when its upload was refused; 0 needs no GL call.
        for (int i = 0; i < skeleton->numTextureNames; i++)
            if (skeleton->textureNames[i] != 0)
                Render_DeleteTexture(skeleton->textureNames[i]);
        DisposeArray(skeleton->textureNames);
    }

    DisposePtr(reinterpret_cast<Ptr>(skeleton));
}

float GetAccelerationValue(float fraction)
{
    if (fraction > 1.0f)
        DoFatalAlert(" AccelerationPercent > 1.0");
    if (!(fraction >= 0.0f))  // also refuses NaN, which has no table entry
        DoFatalAlert(" AccelerationPercent < 0");

    // Truncates to an entry without interpolating. A fraction of 1 lands on the last index, so the
    // table is never overrun.
    const float value = gAccelerationCurve[int(fraction * float(ACCELERATION_CURVE_SIZE - 1))];
    if (value > 1.0f)
        DoFatalAlert(" gAccelerationCurve > 1.0");
    if (value < 0.0f)
        DoFatalAlert(" gAccelerationCurve < 0");
    return value;
}
