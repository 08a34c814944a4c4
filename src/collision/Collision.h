// Collision detection: box-against-box tests over the object list with swept side
// detection, per-triangle obstacles, terrain walls from the path layer, the push-out
// of movers, and the point, triangle and pick-up queries. Every query leaves its
// results in gCollisionList, valid until the next query.
#pragma once

#include "objects/ObjNode.h"
#include "toolbox/Q3Types.h"

#include <cstdint>

// Collision-type bits: a node's CType and the mask a mover passes.
inline constexpr uint32_t CTYPE_PLAYER = 0x1;
inline constexpr uint32_t CTYPE_ENEMY = 0x2;
inline constexpr uint32_t CTYPE_PLAYER_SHOT = 0x4;
inline constexpr uint32_t CTYPE_STEAM_VENT = 0x8;
inline constexpr uint32_t CTYPE_TRIGGER = 0x20;  // contacts go through the trigger handler
inline constexpr uint32_t CTYPE_SOLID = 0x80;
inline constexpr uint32_t CTYPE_SHADOW_SURFACE = 0x100;
inline constexpr uint32_t CTYPE_HURT_PLAYER_TOUCH = 0x200;
inline constexpr uint32_t CTYPE_PORTAL = 0x400;
inline constexpr uint32_t CTYPE_PICKUP = 0x1000;  // the only bit FindObjectNearPoint reads
inline constexpr uint32_t CTYPE_BREAKABLE = 0x2000;
inline constexpr uint32_t CTYPE_HURT_PLAYER = 0x4000;
inline constexpr uint32_t CTYPE_HURT_ENEMY = 0x8000;
inline constexpr uint32_t CTYPE_TERRAIN = 0x10000;  // mask only: test the terrain walls too
inline constexpr uint32_t CTYPE_PLAYER_ONLY = 0x20000;

// Side bits. In a target's CBits: its solid faces. In a record: the mover's faces
// that made contact.
inline constexpr uint16_t SIDE_BITS_TOP = 0x1;     // largest y
inline constexpr uint16_t SIDE_BITS_BOTTOM = 0x2;  // smallest y
inline constexpr uint16_t SIDE_BITS_LEFT = 0x4;    // smallest x
inline constexpr uint16_t SIDE_BITS_RIGHT = 0x8;   // largest x
inline constexpr uint16_t SIDE_BITS_FRONT = 0x10;  // largest z
inline constexpr uint16_t SIDE_BITS_BACK = 0x20;   // smallest z
inline constexpr uint16_t SIDE_BITS_ALL = 0x3F;
inline constexpr uint16_t SIDE_BITS_TOUCH = 0x40;  // CBits only: touchable, no solid face

inline constexpr uint8_t COLLISION_TYPE_OBJ = 0;
inline constexpr uint8_t COLLISION_TYPE_TRIANGLE = 1;
inline constexpr uint8_t COLLISION_TYPE_TERRAIN = 2;

inline constexpr int MAX_COLLISIONS = 60;
inline constexpr int MAX_TEMP_COLL_TRIANGLES = 300;

// Scans stop at the first node in this slot or above (scenery and effects).
inline constexpr int16_t COLLISION_SLOT_LIMIT = 3000;

struct CollisionRec {
    uint8_t baseBox;    // the mover's box: always 0
    uint8_t targetBox;  // the target's box: always 0
    uint16_t sides;     // mover's contact faces; 0 for touch contacts and point queries
    uint8_t type;       // COLLISION_TYPE_...
    ObjNode* objectPtr;  // null for terrain records
    float planeY;        // triangle records: plane height under the mover
};

extern CollisionRec gCollisionList[MAX_COLLISIONS];
extern int gNumCollisions;

// A world-space triangle copied from a node's meshes when its collision data was built.
struct CollisionTriangle {
    TQ3Point3D verts[3];
    TQ3PlaneEquation plane;  // unit normal (a, b, c) and d with a.x + b.y + c.z = d
};

// A node's per-triangle collision data (ObjNode::CollisionTriangles), owned by the node.
struct CollisionTriangles {
    TQ3BoundingBox bBox;  // around every vertex, 50 units larger on each side
    int16_t numTriangles;
    CollisionTriangle* triangles;
};
using CollisionTriangleInfo = CollisionTriangles;

// The items code decides whether a trigger contact is solid. Until it installs its
// handler, trigger contacts are solid, as for any other target.
using TriggerHandlerFunc = bool (*)(ObjNode* trigger, ObjNode* mover, uint16_t sides);
extern TriggerHandlerFunc gTriggerHandler;

// Detects with the node's box computed from gCoord, then pushes gCoord out of what is
// solid and clears the matching gDelta components; sets StandingOn. Returns the OR of
// the mover's contact sides.
uint8_t HandleCollisions(ObjNode* theNode, uint32_t cType);
// Detection alone, from the node's current and start-of-frame boxes and OldCoord.
void CollisionDetect(ObjNode* theNode, uint32_t cType);
// Boxes containing the point (faces count as inside). Returns gNumCollisions.
int DoSimplePointCollision(const TQ3Point3D* thePoint, uint32_t cType);
// Only the collision triangles of the targets, with the node's position as a point.
void DoTriangleCollision(ObjNode* theNode, uint32_t cType);
// First pick-up within its reach of the point in x and z, or null.
ObjNode* FindObjectNearPoint(const TQ3Point3D* thePoint);

// Builds the node's collision triangles from its meshes and BaseTransformMatrix,
// replacing any it had.
void AllocateCollisionTriangleMemory(ObjNode* theNode);
void DisposeCollisionTriangleMemory(ObjNode* theNode);
// Appends one mesh's triangles, transformed by the matrix, to the build buffer.
void GetTrianglesFromTriMesh(const TQ3TriMeshData* mesh, const TQ3Matrix4x4* matrix);

// Lets the object manager free collision triangles of deleted nodes. Building
// triangles installs it too, so no node can own triangles without it.
void InstallCollisionServices();

// Steps of the detector, open to tests.
void DoTerrainWallCollision(ObjNode* theNode, float dx, float dz);
void DoObjectTriangleCollision(ObjNode* target, const TQ3Point3D* newPoint, const TQ3Point3D* oldPoint);
bool IsPointInTriangle_XZ(float px, float pz, float x0, float z0, float x1, float z1, float x2, float z2);
