// Steps of loading a skeleton definition, shared by the loader's files.
#pragma once

#include "skeleton/Skeleton.h"

// Appends the mesh's distinct positions and normals to the definition, in vertex
// order; the file's "RelP", "BonP" and "BonN" refer to them in this order.
void DecomposeATriMesh(SkeletonDefinition* skeleton, TQ3TriMeshData* triMeshData);

// Fills ChildCount and ChildJoints from the bones' parents.
void CreateSkeletonFromBones(SkeletonDefinition* skeleton);

// Hands the object manager the routines that animate, skin and dispose of skeleton
// objects.
void InstallSkeletonObjectServices();
