// Per-triangle obstacles: world-space triangles copied from a node's meshes, and the
// tests that set a mover down on them.
#include "collision/CollisionInternal.h"

#include "app/Alerts.h"
#include "app/MathUtils.h"
#include "objects/ObjectServices.h"
#include "objects/Objects.h"
#include "toolbox/Memory.h"
#include "toolbox/Q3Mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Build buffer of AllocateCollisionTriangleMemory.
CollisionTriangle gTempCollTriangles[MAX_TEMP_COLL_TRIANGLES];
// Next free slot of the build buffer; it must be zeroed before the first mesh, because
// GetTrianglesFromTriMesh only appends.
int gNumCollTriangles = 0;
TQ3BoundingBox gCollTriangleBounds;

// Gives flat meshes a box with height: a floor at y = 100 is tested from 50 to 150.
constexpr float kTriangleBoxMargin = 50.0f;

void ExtendBounds(const TQ3Point3D& p)
{
    TQ3Point3D& lo = gCollTriangleBounds.min;
    TQ3Point3D& hi = gCollTriangleBounds.max;
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    hi.z = std::max(hi.z, p.z);
}

// Ignores y, so callers pass a point already on the plane or work out the height afterwards.
bool TriangleContainsXZ(const CollisionTriangle& tri, float x, float z)
{
    const TQ3Point3D* v = tri.verts;
    return IsPointInTriangle_XZ(x, z, v[0].x, v[0].z, v[1].x, v[1].z, v[2].x, v[2].z);
}

// Quadrant of vertex (vx, vz) as seen from the point; counting runs anticlockwise.
int Quadrant(float px, float pz, float vx, float vz)
{
    // Ties count as the larger side, so a vertex level with the point still falls into exactly one
    // quadrant.
    if (px <= vx)
        return pz <= vz ? 0 : 3;
    return pz <= vz ? 1 : 2;
}

// Signed quarter turns made around the point while going from a to b. Over a closed triangle they
// add up to 0 when the point is outside.
int EdgeWinding(float px, float pz, float ax, float az, float bx, float bz)
{
    const int qa = Quadrant(px, pz, ax, az);
    const int qb = Quadrant(px, pz, bx, bz);
    if (qa == qb)
        return 0;
    if (qb == (qa + 1) % 4)
        return 1;
    if (qa == (qb + 1) % 4)
        return -1;
    // Opposite quadrants: the side of the edge the point lies on decides the direction.
    return (px - ax) * (az - bz) + (ax - bx) * az > (ax - bx) * pz ? 2 : -2;
}

}  // namespace

bool IsPointInTriangle_XZ(float px, float pz, float x0, float z0, float x1, float z1, float x2, float z2)
{
    if (px < std::min({x0, x1, x2}) || px > std::max({x0, x1, x2}) || pz < std::min({z0, z1, z2}) ||
        pz > std::max({z0, z1, z2}))
        return false;

    // For the triangle (0,0), (4,0), (0,4), the point (1,1) sees quadrants 2, 3, 1 and the edges
    // add 1 + 1 + 2 = 4, inside. The point (3,3) sees the same quadrants, but the last edge gives
    // -2, so the sum is 0.
    const int winding = EdgeWinding(px, pz, x2, z2, x0, z0) + EdgeWinding(px, pz, x0, z0, x1, z1) +
                        EdgeWinding(px, pz, x1, z1, x2, z2);
    return winding != 0;
}

// Adds at most one record per target, however many triangles were crossed. The target must own
// collision triangles, since info is used without a null check.
void DoObjectTriangleCollision(ObjNode* target, const TQ3Point3D* newPoint, const TQ3Point3D* oldPoint)
{
    const CollisionTriangles* info = target->CollisionTriangles;
    const TQ3BoundingBox& bBox = info->bBox;
    const float x = newPoint->x, y = newPoint->y, z = newPoint->z;
    // The lower limit is tested with gCoord.y and the upper one with the given point, so a foot
    // that sank below the box still counts while gCoord.y has not.
    if (x < bBox.min.x || x > bBox.max.x || z < bBox.min.z || z > bBox.max.z || gCoord.y < bBox.min.y ||
        y > bBox.max.y)
        return;

    // Only a segment that went through one of the triangles counts as a contact ...
    bool crossed = false;
    for (int i = 0; i < info->numTriangles && !crossed; i++) {
        const CollisionTriangle& tri = info->triangles[i];
        TQ3Point3D hit;
        crossed = IntersectSegmentWithPlane(&tri.plane, newPoint, oldPoint, &hit) && TriangleContainsXZ(tri, hit.x, hit.z);
    }
    if (!crossed)
        return;

    // ... and the mover then stands on the upward-facing triangle under it whose plane
    // is nearest to its new height.
    int32_t bestDistance = 10000000;
    const CollisionTriangle* best = nullptr;
    float bestHeight = 0.0f;
    for (int i = 0; i < info->numTriangles; i++) {
        const CollisionTriangle& tri = info->triangles[i];
        const TQ3Vector3D& n = tri.plane.normal;
        // Skipping n.y <= 0 leaves out downward faces and also keeps the division below away from
        // zero.
        if (n.y <= 0.0f || !TriangleContainsXZ(tri, x, z))
            continue;
        // Solves a.x + b.y + c.z = d for y: with normal (0.6, 0.8, 0), d = 8 and x = 4, the height
        // is (8 - 2.4) / 0.8 = 7.
        const float height = (tri.plane.constant - (n.z * z + n.x * x)) / n.y;
        const float distance = std::fabs(height - y);
        if (distance < float(bestDistance)) {
            // The stored distance loses its fraction: after 5.7 it is 5, so a later triangle at
            // 5.2 does not replace the earlier one.
            bestDistance = int32_t(distance);  // below 10000000 here, so it fits
            best = &tri;
            bestHeight = height;
        }
    }
    // A crossing with no upward face under the new position adds nothing. Otherwise
    // HandleCollisions uses bestHeight to set the mover's height.
    if (best)
        AddCollisionRecord(COLLISION_TYPE_TRIANGLE, SIDE_BITS_BOTTOM, target, bestHeight);
}

void DoTriangleCollision(ObjNode* theNode, uint32_t cType)
{
    BeginCollisionQuery(CollisionListFull::Drop);

    // The height is cut toward zero, 12.9 to 12 and -12.9 to -12, while x and z keep their
    // fractions.
    const TQ3Point3D newPoint{gCoord.x, std::trunc(gCoord.y), gCoord.z};
    const TQ3Point3D oldPoint{theNode->OldCoord.x, std::trunc(theNode->OldCoord.y), theNode->OldCoord.z};
    for (ObjNode* target = gFirstNodePtr; target && target->Slot < COLLISION_SLOT_LIMIT;
         target = target->NextNode) {
        if (target->CollisionTriangles && IsCollisionTarget(target, theNode, cType))
            DoObjectTriangleCollision(target, &newPoint, &oldPoint);
    }
}

void GetTrianglesFromTriMesh(const TQ3TriMeshData* mesh, const TQ3Matrix4x4* matrix)
{
    // Checked for the whole mesh before anything is written, so the buffer never
    // overflows and the failure leaves nothing half built.
    GAME_ASSERT_MESSAGE(gNumCollTriangles + mesh->numTriangles <= MAX_TEMP_COLL_TRIANGLES,
                        "gNumCollTriangles <= MAX_TEMP_COLL_TRIANGLES");

    // A negative count must become 0 before the cast, or size_t would turn it into a huge size.
    std::vector<TQ3Point3D> points(size_t(std::max(mesh->numPoints, 0)));
    for (size_t i = 0; i < points.size(); i++)
        Q3Point3D_Transform(&mesh->points[i], matrix, &points[i]);

    for (int t = 0; t < mesh->numTriangles; t++) {
        const uint16_t* idx = mesh->triangles[t].pointIndices;
        const TQ3Point3D& p0 = points[idx[0]];
        const TQ3Point3D& p1 = points[idx[1]];
        const TQ3Point3D& p2 = points[idx[2]];

        const float ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
        const float vx = p2.x - p1.x, vy = p2.y - p1.y, vz = p2.z - p1.z;
        // The normal is the cross product of edges p0-p1 and p1-p2, so vertex order decides which
        // way is up: (0,0,0), (0,0,1), (1,0,0) gives ny = 1.
        float ny = uz * vx - ux * vz;
        if (ny == 0.0f)
            ny = 0.0001f;  // a vertical triangle still gets a plane with b > 0

        CollisionTriangle& tri = gTempCollTriangles[gNumCollTriangles++];
        tri.verts[0] = p0;
        tri.verts[1] = p1;
        tri.verts[2] = p2;
        FastNormalizeVector(uy * vz - uz * vy, ny, ux * vy - uy * vx, &tri.plane.normal);
        const TQ3Vector3D& n = tri.plane.normal;
        // Uses the normalized components, so that p0 satisfies the plane equation the height
        // calculation relies on.
        tri.plane.constant = n.x * p0.x + n.y * p0.y + n.z * p0.z;

        ExtendBounds(p0);
        ExtendBounds(p1);
        ExtendBounds(p2);
    }
}

// Collects all meshes in the fixed build buffer first, then copies them into a block of the exact
// size. A node without meshes returns early and keeps the triangles it had.
void AllocateCollisionTriangleMemory(ObjNode* theNode)
{
    InstallCollisionServices();

    if (theNode->NumMeshes <= 0)
        return;

    gNumCollTriangles = 0;
    // Inverted limits, so the first vertex replaces both ends; this holds for coordinates within a
    // million units of the origin.
    gCollTriangleBounds.min = {1000000.0f, 1000000.0f, 1000000.0f};
    gCollTriangleBounds.max = {-1000000.0f, -1000000.0f, -1000000.0f};

    const int numMeshes = std::min(theNode->NumMeshes, MAX_DECOMPOSED_TRIMESHES);
    for (int i = 0; i < numMeshes; i++) {
        if (theNode->MeshList[i])
            GetTrianglesFromTriMesh(theNode->MeshList[i], &theNode->BaseTransformMatrix);
    }

    // The old data goes only after every mesh has fitted into the buffer, and before the pointer
    // is overwritten, which would leak it.
    DisposeCollisionTriangleMemory(theNode);

    const int numTriangles = gNumCollTriangles;
    GAME_ASSERT(numTriangles != 0);

    theNode->CollisionTriangles = reinterpret_cast<CollisionTriangles*>(NewPtr(sizeof(CollisionTriangles)));
    GAME_ASSERT(theNode->CollisionTriangles);
    CollisionTriangles* info = theNode->CollisionTriangles;
    info->triangles = reinterpret_cast<CollisionTriangle*>(NewPtr(Size(sizeof(CollisionTriangle)) * numTriangles));
    GAME_ASSERT(info->triangles);

    // Fits in 16 bits because the buffer holds no more than 300 triangles.
    info->numTriangles = int16_t(numTriangles);
    info->bBox.min = {gCollTriangleBounds.min.x - kTriangleBoxMargin, gCollTriangleBounds.min.y - kTriangleBoxMargin,
                      gCollTriangleBounds.min.z - kTriangleBoxMargin};
    info->bBox.max = {gCollTriangleBounds.max.x + kTriangleBoxMargin, gCollTriangleBounds.max.y + kTriangleBoxMargin,
                      gCollTriangleBounds.max.z + kTriangleBoxMargin};
    info->bBox.isEmpty = 0;
    std::copy(gTempCollTriangles, gTempCollTriangles + numTriangles, info->triangles);
}

void DisposeCollisionTriangleMemory(ObjNode* theNode)
{
    CollisionTriangles* info = theNode->CollisionTriangles;
    if (!info)
        return;
    // The array goes first, as its address is kept in the block freed next.
    DisposePtr(reinterpret_cast<Ptr>(info->triangles));
    DisposePtr(reinterpret_cast<Ptr>(info));
    // The queries take a null pointer to mean no triangles, and it makes a second dispose call
    // harmless.
    theNode->CollisionTriangles = nullptr;
}

void InstallCollisionServices()
{
    // Storing the same function again changes nothing, so each build can call this.
    gObjectServices.disposeCollisionTriangles = DisposeCollisionTriangleMemory;
}
