// The record of every game object, its collision box, the status bits and the
// shared creation parameters. Game code reads the fields directly, so their order,
// widths and signedness are fixed.
#pragma once

#include "render/RenderModifiers.h"
#include "toolbox/Q3Types.h"

#include <cstdint>

struct ObjNode;
struct SkeletonObjDataType;
struct TerrainItemEntry;
struct CollisionTriangles;

using ObjNodeMoveCall = void (*)(ObjNode*);

inline constexpr int MAX_FLAGS_IN_OBJNODE = 4;
inline constexpr int MAX_DECOMPOSED_TRIMESHES = 10;
inline constexpr int OBJNODE_NUM_SPECIALS = 6;

// Box in world units. Front/back are the z maximum/minimum, top/bottom the y
// maximum/minimum.
struct CollisionBox {
    int32_t left, right, front, back, top, bottom;
    int32_t oldLeft, oldRight, oldFront, oldBack, oldTop, oldBottom;  // at the start of the frame
};

// A horizontal pair (x, z).
struct XZFloat {
    float x, z;
};

struct ObjNode {
    ObjNode* PrevNode;
    ObjNode* NextNode;
    ObjNode* ChainNode;  // dependent node, deleted with this one
    ObjNode* ChainHead;  // back link from a chain node to its owner
    int16_t Slot;        // list order: lower slots move and draw first
    uint8_t Genre;       // 0 skeleton, 1 display group, 2 custom/event
    uint8_t Type;
    uint8_t Group;
    ObjNodeMoveCall MoveCall;
    TQ3Point3D Coord;
    TQ3Point3D OldCoord;
    TQ3Vector3D Delta;  // units per second
    TQ3Vector3D Rot;    // radians
    TQ3Vector3D RotDelta;
    TQ3Vector3D Scale;
    float Speed;
    float ThrustAccel;
    XZFloat SlideVelocity;
    XZFloat TargetOffset;
    uint32_t CType;  // 0xDEADBEEF marks a deleted node
    uint32_t CBits;  // 0: not solid to others
    uint8_t Kind;
    uint8_t Flag[MAX_FLAGS_IN_OBJNODE];
    int8_t TriggerType;
    int32_t Special[OBJNODE_NUM_SPECIALS];
    float SpecialF[OBJNODE_NUM_SPECIALS];
    void* SpecialPtr[OBJNODE_NUM_SPECIALS];
    float Health;
    float Damage;
    uint32_t StatusBits;
    ObjNode* ShadowNode;
    ObjNode* StandingOn;
    ObjNode* HeldObject;
    uint8_t NumCollisionBoxes;  // 0 or 1
    CollisionBox CollisionBoxes[1];
    int16_t LeftOff, RightOff, FrontOff, BackOff, TopOff, BottomOff;
    struct CollisionTriangles* CollisionTriangles;  // owned, freed with the node
    int16_t EffectChannel;                          // -1: no looping effect
    TQ3Matrix4x4 BaseTransformMatrix;
    int32_t NumMeshes;
    TQ3TriMeshData* MeshList[MAX_DECOMPOSED_TRIMESHES];
    uint8_t OwnsMeshTexture[MAX_DECOMPOSED_TRIMESHES];
    uint8_t OwnsMeshMemory[MAX_DECOMPOSED_TRIMESHES];
    ::RenderModifiers RenderModifiers;
    float BoundingSphereRadius;
    SkeletonObjDataType* Skeleton;  // genre 0 only
    TerrainItemEntry* SourceItem;   // terrain item that created the node
};

inline constexpr uint32_t STATUS_ON_GROUND = 0x1;
inline constexpr uint32_t STATUS_HOLDING = 0x2;
inline constexpr uint32_t STATUS_HELD = 0x4;
inline constexpr uint32_t STATUS_NO_COLLISION = 0x8;
inline constexpr uint32_t STATUS_NO_MOVE = 0x10;
inline constexpr uint32_t STATUS_ANIMATED = 0x20;
inline constexpr uint32_t STATUS_HIDDEN = 0x40;
inline constexpr uint32_t STATUS_ENV_MAP = 0x80;
inline constexpr uint32_t STATUS_ROTATE_ZYX = 0x100;
inline constexpr uint32_t STATUS_ROTATE_XZY = 0x200;
inline constexpr uint32_t STATUS_CULLED = 0x400;
inline constexpr uint32_t STATUS_SKELETON = 0x800;
inline constexpr uint32_t STATUS_UNLIT = 0x2000;
inline constexpr uint32_t STATUS_ALWAYS_CULL_TEST = 0x4000;
inline constexpr uint32_t STATUS_TWO_PASS_BACKFACES = 0x20000;
inline constexpr uint32_t STATUS_NO_Z_WRITE = 0x40000;

// Parameters of a node creation. Callers fill the shared gNewObjectDefinition
// before each creation; fields they do not set keep their previous values.
struct NewObjectDefinition {
    uint8_t genre;
    uint8_t group;
    uint8_t type;
    uint8_t animNum;  // first animation of a skeleton object
    TQ3Point3D coord;
    uint32_t flags;  // initial StatusBits
    int16_t slot;
    ObjNodeMoveCall moveCall;
    float rot;    // Rot.y
    float scale;  // all three Scale components
};

extern NewObjectDefinition gNewObjectDefinition;
