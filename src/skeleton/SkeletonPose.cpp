// Posing the joints: blending between two poses or interpolating the keyframes of
// the active animation, then rebuilding each joint's matrix.
#include "skeleton/Skeleton.h"

#include "app/MathUtils.h"

namespace {

// One half of the acceleration curve stretched over the whole blend, kept in 0..1.
float EaseHalfCurve(float t)
{
    const float g = 2.0f * GetAccelerationValue(t * 0.5f);
    return g > 1.0f ? 1.0f : (g > 0.0f ? g : 0.0f);
}

TQ3Point3D Mix(const TQ3Point3D& from, float f, const TQ3Point3D& to, float e)
{
    return {f * from.x + e * to.x, f * from.y + e * to.y, f * from.z + e * to.z};
}

TQ3Vector3D Mix(const TQ3Vector3D& from, float f, const TQ3Vector3D& to, float e)
{
    return {f * from.x + e * to.x, f * from.y + e * to.y, f * from.z + e * to.z};
}

// Scale is uniform in the data, so the z component stands for all three.
TQ3Vector3D MixScale(const TQ3Vector3D& from, float f, const TQ3Vector3D& to, float e)
{
    if (from.x == 1.0f && to.x == 1.0f)
        return {1.0f, 1.0f, 1.0f};
    const float s = e * to.z + f * from.z;
    return {s, s, s};
}

void BlendPose(JointKeyframe& pose, const JointKeyframe& from, float f, const JointKeyframe& to, float e)
{
    pose.coord = Mix(from.coord, f, to.coord, e);
    pose.rotation = Mix(from.rotation, f, to.rotation, e);
    pose.scale = MixScale(from.scale, f, to.scale, e);
}

// Shapes the interpolation fractions by the acceleration mode of the interval.
void ApplyAcceleration(int32_t mode, float& e, float& f)
{
    switch (mode) {
        case 1:  // ease in and out
            f = GetAccelerationValue(f);
            e = 1.0f - f;
            break;
        case 2:  // ease out
            f = EaseHalfCurve(f);
            e = 1.0f - f;
            break;
        case 3:  // ease in
            e = EaseHalfCurve(e);
            f = 1.0f - e;
            break;
        default:  // linear
            break;
    }
}

// Pose of a joint with n > 0 keyframes at time t.
void InterpolateKeyframes(JointKeyframe& pose, const JointKeyframe* keys, int n, float t)
{
    int k = 0;
    while (k < n && float(keys[k].tick) < t)
        k++;
    if (k == n) {  // past the last keyframe: hold it
        pose = keys[n - 1];
        return;
    }
    if (k == 0 || float(keys[k].tick) == t) {
        pose = keys[k];
        return;
    }

    const JointKeyframe& prev = keys[k - 1];
    const JointKeyframe& next = keys[k];
    float e = (t - float(prev.tick)) / (float(next.tick) - float(prev.tick));
    float f = 1.0f - e;
    ApplyAcceleration(prev.accelerationMode, e, f);
    BlendPose(pose, prev, f, next, e);
}

void BuildJointMatrix(const JointKeyframe& pose, TQ3Matrix4x4& matrix)
{
    Q3Matrix4x4_SetRotate_XYZ(&matrix, pose.rotation.x, pose.rotation.y, pose.rotation.z);
    if (pose.scale.x == 1.0f && pose.scale.y == 1.0f && pose.scale.z == 1.0f) {
        matrix.value[3][0] = pose.coord.x;
        matrix.value[3][1] = pose.coord.y;
        matrix.value[3][2] = pose.coord.z;
        return;
    }
    TQ3Matrix4x4 scale{};
    scale.value[0][0] = pose.scale.x;
    scale.value[1][1] = pose.scale.y;
    scale.value[2][2] = pose.scale.z;
    scale.value[3][0] = pose.coord.x;
    scale.value[3][1] = pose.coord.y;
    scale.value[3][2] = pose.coord.z;
    scale.value[3][3] = 1.0f;
    Q3Matrix4x4_Multiply(&matrix, &scale, &matrix);
}

}  // namespace

void UpdateJointPoses(SkeletonObjDataType* skeleton)
{
    const SkeletonDefinition* def = skeleton->Definition;
    const int anim = skeleton->ActiveAnim;

    for (int i = 0; i < def->NumBones; i++) {
        JointKeyframe& pose = skeleton->JointPose[i];
        if (skeleton->Morphing) {
            const float m = skeleton->MorphFraction;
            BlendPose(pose, skeleton->MorphFromPose[i], 1.0f - m, skeleton->MorphToPose[i], m);
        } else {
            const int n = def->JointAnimations[i].KeyframeCounts[anim];
            if (n <= 0)  // a joint without keyframes ends the pass
                return;
            InterpolateKeyframes(pose, def->JointAnimations[i].Keyframes[anim], n, skeleton->AnimTime);
        }
        BuildJointMatrix(pose, skeleton->JointMatrices[i]);
    }
}
