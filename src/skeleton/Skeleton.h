// Skinned skeletons: the six creature types, their shared definitions loaded from a
// resource file plus a 3DMF reference model, and the per-object animation state that
// poses the joints and rewrites the object's private mesh copies every drawn frame.
#pragma once

#include "objects/ObjNode.h"
#include "toolbox/Q3MetaFile.h"
#include "toolbox/Q3Types.h"

#include <cstdint>

enum : int16_t {
    SKELETON_TYPE_PTERA = 0,
    SKELETON_TYPE_REX = 1,
    SKELETON_TYPE_STEGO = 2,
    SKELETON_TYPE_DEINON = 3,
    SKELETON_TYPE_TRICER = 4,
    SKELETON_TYPE_DILOPH = 5,
    MAX_SKELETON_TYPES = 6,
};

inline constexpr int MAX_JOINTS = 20;
inline constexpr int MAX_ANIMS = 24;
inline constexpr int MAX_KEYFRAMES = 15;
inline constexpr int MAX_ANIM_EVENTS = 30;
inline constexpr int MAX_CHILDREN = MAX_JOINTS - 1;
inline constexpr int MAX_DECOMPOSED_POINTS = 1200;
inline constexpr int MAX_DECOMPOSED_NORMALS = 800;
inline constexpr int MAX_POINT_REFS = 10;
// MAX_DECOMPOSED_TRIMESHES (10) comes with ObjNode.h: a node holds one mesh per reference mesh.

inline constexpr int SKELETON_FILE_VERSION = 272;
inline constexpr int ACCELERATION_CURVE_SIZE = 2000;

enum : uint8_t {
    ANIMEVENT_TYPE_STOP = 0,
    ANIMEVENT_TYPE_LOOP = 1,
    ANIMEVENT_TYPE_ZIGZAG = 2,
    ANIMEVENT_TYPE_SETLOOPTIME = 4,
    ANIMEVENT_TYPE_PLAYSOUND = 5,
    ANIMEVENT_TYPE_SETFLAG = 6,
    ANIMEVENT_TYPE_CLEARFLAG = 7,
};

// One keyframe of one joint, and also the current pose of a joint.
struct JointKeyframe {
    int32_t tick;              // ticks of 1/30 s
    int32_t accelerationMode;  // of the interval starting here: 0 linear, 1 ease in-out, 2 ease out, 3 ease in
    TQ3Point3D coord;          // relative to the parent joint
    TQ3Vector3D rotation;      // Euler angles about x, y, z
    TQ3Vector3D scale;
};

struct AnimEvent {
    int16_t time;  // ticks
    uint8_t type;  // ANIMEVENT_TYPE_...
    uint8_t value;
};

struct BoneDefinition {
    int32_t parentBone;  // -1 for the root
    TQ3Point3D coord;    // as stored in the file; animation does not use it
    uint16_t numPoints;
    uint16_t* pointList;  // indices into decomposedPointList moved by this joint
    uint16_t numNormals;
    uint16_t* normalList;  // indices into decomposedNormalsList
};

// One distinct vertex position of the reference model and the mesh vertices at it.
struct DecomposedPoint {
    TQ3Point3D position;
    TQ3Point3D boneOffset;  // relative to the owning joint, from the file
    uint8_t refCount;
    uint8_t meshIndex[MAX_POINT_REFS];
    int16_t pointIndex[MAX_POINT_REFS];
    int16_t normalIndex[MAX_POINT_REFS];
};

struct JointKeyframeList {
    int8_t KeyframeCounts[MAX_ANIMS];
    JointKeyframe** Keyframes;  // NumAnims pointers into one block of NumAnims x MAX_KEYFRAMES
};

struct SkeletonDefinition {
    uint8_t NumBones;
    JointKeyframeList JointAnimations[MAX_JOINTS];
    uint8_t ChildCount[MAX_JOINTS];
    uint8_t ChildJoints[MAX_JOINTS][MAX_CHILDREN];
    uint8_t NumAnims;
    uint8_t* NumAnimEvents;
    AnimEvent** AnimEventsList;  // NumAnims pointers, each to room for MAX_ANIM_EVENTS
    BoneDefinition* Bones;
    int32_t numDecomposedTriMeshes;
    TQ3TriMeshData** decomposedTriMeshPtrs;  // owned by referenceModel
    int32_t numDecomposedPoints;
    DecomposedPoint* decomposedPointList;
    int32_t numDecomposedNormals;
    TQ3Vector3D* decomposedNormalsList;
    TQ3MetaFile* referenceModel;
    int32_t numTextureNames;
    uint32_t* textureNames;  // OpenGL names, one per texture shader
};

// The animation state of one skeleton object (ObjNode::Skeleton).
struct SkeletonObjDataType {
    uint8_t ActiveAnim;
    bool Morphing;
    float MorphRate;      // MorphFraction per second
    float MorphFraction;  // 0 at the start of the blend
    JointKeyframe JointPose[MAX_JOINTS];
    JointKeyframe MorphFromPose[MAX_JOINTS];
    JointKeyframe MorphToPose[MAX_JOINTS];
    float AnimTime;    // ticks
    float LoopTime;    // where loops return and backward play turns round
    float AnimLength;  // largest keyframe tick of the active animation
    float AnimRate;
    uint8_t NextEventIndex;
    bool PlayingBackwards;
    bool AnimStopped;
    TQ3Matrix4x4 JointMatrices[MAX_JOINTS];  // relative to the parent joint
    SkeletonDefinition* Definition;
};
using SkeletonObjectData = SkeletonObjDataType;

// Definition table, indexed by skeleton type; null while a type is not loaded.
extern SkeletonDefinition* gLoadedSkeletonsList[MAX_SKELETON_TYPES];
extern float gAccelerationCurve[ACCELERATION_CURVE_SIZE];

// --- Definitions ---

// The effect, volume (0-255) and note of a play-sound animation event heard from the
// given distance; false when the value names no sound or the volume is 0.
struct AnimationSound {
    int effect;
    int volume;
    int note;
};
bool GetAnimationSound(int value, float distance, AnimationSound* sound);

void InitSkeletonManager();
void LoadSkeletonType(int16_t skeletonType);
void FreeSkeletonType(int16_t skeletonType);
// Frees every type but the given one; -1 frees all.
void FreeAllSkeletonTypes(int16_t skeletonTypeToKeep);
SkeletonDefinition* LoadSkeletonFile(int16_t skeletonType);
void FreeSkeletonDefinition(SkeletonDefinition* skeleton);
// The type's file name ("Rex"); the 3DMF name may differ for the player's model.
const char* GetSkeletonName(int16_t skeletonType);
const char* GetSkeletonModelName(int16_t skeletonType);

// --- Animation ---

ObjNode* MakeNewSkeletonObject(NewObjectDefinition* newObjDef);
void SetSkeletonAnim(SkeletonObjDataType* skeleton, int animNum);
void BlendToSkeletonAnim(SkeletonObjDataType* skeleton, int animNum, float blendRate);
void UpdateSkeletonAnimation(ObjNode* theNode);
void UpdateJointPoses(SkeletonObjDataType* skeleton);
void UpdateSkinnedGeometry(ObjNode* theNode);
float GetAccelerationValue(float fraction);

// --- Joint queries ---

void FindJointFullMatrix(const ObjNode* theNode, int jointNum, TQ3Matrix4x4* outMatrix);
void FindJointCoord(const ObjNode* theNode, int jointNum, TQ3Point3D* outPoint);
void FindPointOnJoint(const ObjNode* theNode, int jointNum, const TQ3Point3D* inPoint, TQ3Point3D* outPoint);
