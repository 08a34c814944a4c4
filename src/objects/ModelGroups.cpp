/*
 * Loads model files into numbered groups and works out a radius and a bounding box for each model.
 * LoadGrouped3DMF empties the group, loads the file and its textures, then fills tables that share
 * the (group, type) index. The file owns the meshes and the tables only point at them, so nodes
 * borrowing them must stop using them before the group is freed or reloaded.
 */
#include "objects/ModelGroups.h"

#include "app/Alerts.h"
#include "render/Renderer.h"
#include "toolbox/Memory.h"

#include <cmath>

TQ3MetaFile* gObjectGroupFile[MAX_3DMF_GROUPS];
GLuint* gObjectGroupTextureNames[MAX_3DMF_GROUPS];
TQ3MeshList gObjectGroupList[MAX_3DMF_GROUPS][MAX_OBJECTS_IN_GROUP];
float gObjectGroupRadiusList[MAX_3DMF_GROUPS][MAX_OBJECTS_IN_GROUP];
TQ3BoundingBox gObjectGroupBBoxList[MAX_3DMF_GROUPS][MAX_OBJECTS_IN_GROUP];
int16_t gNumObjectsInGroupList[MAX_3DMF_GROUPS];

namespace {

// Largest distance of any point of the model from its origin.
float CalcModelRadius(const TQ3MeshList& meshList)
{
    // The distance is taken from the origin, not the model's centre: a single point (3, 0, 4)
    // gives 5. A model without points gives 0.
    float radius = 0.0f;
    for (int32_t m = 0; m < meshList.numMeshes; m++) {
        const TQ3TriMeshData* mesh = meshList.meshes[m];
        for (int32_t i = 0; i < mesh->numPoints; i++) {
            const TQ3Point3D& p = mesh->points[i];
            float d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (d > radius)
                radius = d;
        }
    }
    return radius;
}

}  // namespace

// This only clears the tables and frees nothing, so groups still loaded have to go through
// DeleteAll3DMFGroups first.
void Init3DMFManager()
{
    for (int g = 0; g < MAX_3DMF_GROUPS; g++) {
        gObjectGroupFile[g] = nullptr;
        gObjectGroupTextureNames[g] = nullptr;
        gNumObjectsInGroupList[g] = 0;
        for (int t = 0; t < MAX_OBJECTS_IN_GROUP; t++)
            gObjectGroupList[g][t] = TQ3MeshList{0, nullptr};
    }
}

void LoadGrouped3DMF(const FSSpec* spec, int groupNum)
{
    GAME_ASSERT_AT(groupNum < MAX_3DMF_GROUPS, 62);
    GAME_ASSERT(groupNum >= 0);

    Free3DMFGroup(groupNum);

    TQ3MetaFile* the3DMFFile = Q3MetaFile_Load3DMF(spec);
    GAME_ASSERT_AT(the3DMFFile, 71);
    gObjectGroupFile[groupNum] = the3DMFFile;

    // One zeroed name per texture; Free3DMFGroup takes the same count from the file to delete
    // them.
    gObjectGroupTextureNames[groupNum] =
        reinterpret_cast<GLuint*>(NewPtrClear(Size(sizeof(GLuint)) * the3DMFFile->numTextures));
    Render_Load3DMFTextures(the3DMFFile, gObjectGroupTextureNames[groupNum]);

    const int32_t nObjects = the3DMFFile->numTopLevelGroups;
    GAME_ASSERT_AT(nObjects > 0, 84);
    GAME_ASSERT_AT(nObjects <= MAX_OBJECTS_IN_GROUP, 85);

    for (int32_t t = 0; t < nObjects; t++) {
        TQ3MeshList meshList = the3DMFFile->topLevelGroups[t];
        GAME_ASSERT_AT(0 != meshList.numMeshes, 91);
        GAME_ASSERT_MESSAGE_AT(meshList.meshes != nullptr, "nil != meshList.meshes", 92);
        // This copies the count and the pointer, not the meshes.
        gObjectGroupList[groupNum][t] = meshList;
        gObjectGroupRadiusList[groupNum][t] = CalcModelRadius(meshList);
        QD3D_CalcObjectBoundingBox(meshList.numMeshes, meshList.meshes, &gObjectGroupBBoxList[groupNum][t]);
    }

    // The count comes last, once the entries are filled; the limit checked above fits int16_t.
    gNumObjectsInGroupList[groupNum] = int16_t(nObjects);
}

void Free3DMFGroup(int groupNum)
{
    GAME_ASSERT(groupNum >= 0 && groupNum < MAX_3DMF_GROUPS);

    if (gObjectGroupTextureNames[groupNum]) {
        GAME_ASSERT_MESSAGE_AT(gObjectGroupFile[groupNum] != nullptr, "gObjectGroupFile[groupNum] != nil", 110);
        GLuint* names = gObjectGroupTextureNames[groupNum];
        // Textures go before the file, because numTextures is read from it.
        for (int32_t i = 0; i < gObjectGroupFile[groupNum]->numTextures; i++)
            Render_DeleteTexture(names[i]);
        DisposePtr(reinterpret_cast<Ptr>(names));
        gObjectGroupTextureNames[groupNum] = nullptr;
    }

    if (gObjectGroupFile[groupNum]) {
        Q3MetaFile_Dispose(gObjectGroupFile[groupNum]);
        gObjectGroupFile[groupNum] = nullptr;
    }

    // Radii and boxes keep their old values; the count of 0 makes the type check in
    // MakeNewDisplayGroupObject fail before they are read.
    for (int t = 0; t < MAX_OBJECTS_IN_GROUP; t++)
        gObjectGroupList[groupNum][t] = TQ3MeshList{0, nullptr};
    gNumObjectsInGroupList[groupNum] = 0;
}

void DeleteAll3DMFGroups()
{
    for (int g = 0; g < MAX_3DMF_GROUPS; g++)
        Free3DMFGroup(g);
}

void QD3D_CalcObjectBoundingBox(int numMeshes, TQ3TriMeshData** meshList, TQ3BoundingBox* boundingBox)
{
    GAME_ASSERT_AT(numMeshes, 53);
    GAME_ASSERT_AT(meshList, 54);
    GAME_ASSERT_AT(boundingBox, 55);

    // Without any points the box stays marked empty at the origin.
    boundingBox->isEmpty = 1;
    boundingBox->min = boundingBox->max = TQ3Point3D{0, 0, 0};

    for (int m = 0; m < numMeshes; m++) {
        const TQ3TriMeshData* mesh = meshList[m];
        for (int32_t i = 0; i < mesh->numPoints; i++) {
            const TQ3Point3D& p = mesh->points[i];
            // The first point sets both corners. Starting from zero would pull the origin in: x
            // values 5 and 8 must give 5 to 8, not 0 to 8.
            if (boundingBox->isEmpty) {
                boundingBox->min = boundingBox->max = p;
                boundingBox->isEmpty = 0;
                continue;
            }
            TQ3Point3D& lo = boundingBox->min;
            TQ3Point3D& hi = boundingBox->max;
            if (p.x < lo.x) lo.x = p.x;
            if (p.y < lo.y) lo.y = p.y;
            if (p.z < lo.z) lo.z = p.z;
            if (p.x > hi.x) hi.x = p.x;
            if (p.y > hi.y) hi.y = p.y;
            if (p.z > hi.z) hi.z = p.z;
        }
    }
}
