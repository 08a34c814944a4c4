// Routines of subsystems layered on top of the object list (skeletons, collision
// triangles, sound effects, terrain items). The object manager calls them through
// this table so that it does not depend on those subsystems; each subsystem installs
// its routines when it starts. Calling an entry nobody installed is an assertion: a
// forgotten hook would otherwise leak a node's resources or items, or leave scenery
// alive. Only the frame-wide sound maintenance is optional (screens without game
// sounds run MoveObjects too).
#pragma once

#include "app/Alerts.h"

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
    bool (*trackTerrainItem)(ObjNode*);          // true once the node is out of range
};

extern ObjectServices gObjectServices;

// The installed routine of an entry; an entry never installed ends in an assertion
// naming it.
#define OBJECT_SERVICE(entry)                                                                 \
    (gObjectServices.entry ? gObjectServices.entry                                           \
                           : (DoAssert("gObjectServices." #entry " is not installed", __func__, \
                                       __LINE__),                                            \
                              gObjectServices.entry))
