// Model groups: 3DMF files loaded into 25 groups of up to 100 models, addressed by
// (group, type); display-group objects that show one model each.
#pragma once

#include "objects/ObjNode.h"
#include "toolbox/Q3MetaFile.h"

#include <SDL_opengl.h>

struct FSSpec;

inline constexpr int MAX_3DMF_GROUPS = 25;
inline constexpr int MAX_OBJECTS_IN_GROUP = 100;

extern TQ3MetaFile* gObjectGroupFile[MAX_3DMF_GROUPS];
extern GLuint* gObjectGroupTextureNames[MAX_3DMF_GROUPS];  // one per texture shader, or null
extern TQ3MeshList gObjectGroupList[MAX_3DMF_GROUPS][MAX_OBJECTS_IN_GROUP];
extern float gObjectGroupRadiusList[MAX_3DMF_GROUPS][MAX_OBJECTS_IN_GROUP];
extern TQ3BoundingBox gObjectGroupBBoxList[MAX_3DMF_GROUPS][MAX_OBJECTS_IN_GROUP];
extern int16_t gNumObjectsInGroupList[MAX_3DMF_GROUPS];

void Init3DMFManager();
void LoadGrouped3DMF(const FSSpec* spec, int groupNum);
void Free3DMFGroup(int groupNum);
void DeleteAll3DMFGroups();
void QD3D_CalcObjectBoundingBox(int numMeshes, TQ3TriMeshData** meshList, TQ3BoundingBox* boundingBox);

ObjNode* MakeNewDisplayGroupObject(NewObjectDefinition* newObjDef);
void CreateBaseGroup(ObjNode* theNode);
void AttachGeometryToDisplayGroupObject(ObjNode* theNode, int numMeshes, TQ3TriMeshData** meshList);
