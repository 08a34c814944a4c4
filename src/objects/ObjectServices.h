// Routines of subsystems layered on top of the object list (skeletons, collision
// triangles, sound effects, terrain items). The object manager calls them through
// this table so that it does not depend on those subsystems; each subsystem installs
// its routines when it starts. A routine left null is skipped.
#pragma once

struct ObjNode;
struct TerrainItemEntry;

struct ObjectServices {
    void (*updateSkeletonAnimation)(ObjNode*);  // MoveObjects, STATUS_ANIMATED nodes
    void (*updateJointPoses)(ObjNode*);         // DrawObjects, genre 0, before submission
    void (*updateSkinnedGeometry)(ObjNode*);
    void (*disposeSkeleton)(ObjNode*);          // frees theNode->Skeleton
    void (*disposeCollisionTriangles)(ObjNode*);  // frees theNode->CollisionTriangles
    void (*updateSoundEffects)();               // end of MoveObjects
    void (*releaseTerrainItem)(TerrainItemEntry*);  // clears the item's "in use" bit
    bool (*trackTerrainItem)(ObjNode*);          // false once the item is out of range
};

extern ObjectServices gObjectServices;
