#include "objects/Objects.h"

#include "objects/ObjectServices.h"
#include "render/QD3DSupport.h"
#include "render/Renderer.h"

namespace {

// Sets or clears STATUS_CULLED by the four-plane test. Nodes without geometry of
// their own are left alone unless they ask to be tested; carried nodes are always
// visible (the carrier may be at the edge of the view).
void CullTestObjects()
{
    for (ObjNode* theNode = gFirstNodePtr; theNode; theNode = theNode->NextNode) {
        uint32_t status = theNode->StatusBits;
        if (!(status & STATUS_ALWAYS_CULL_TEST)) {
            if (theNode->NumMeshes == 0 && theNode->Genre != 0)
                continue;
            if (status & STATUS_HELD) {
                theNode->StatusBits &= ~STATUS_CULLED;
                continue;
            }
        }

        if (IsSphereInFrustum_XZ(&theNode->Coord, theNode->BoundingSphereRadius))
            theNode->StatusBits &= ~STATUS_CULLED;
        else
            theNode->StatusBits |= STATUS_CULLED;
    }
}

}  // namespace

void DrawObjects(QD3DViewInfo* /*view*/)
{
    if (!gFirstNodePtr)
        return;

    CullTestObjects();

    for (ObjNode* theNode = gFirstNodePtr; theNode; theNode = theNode->NextNode) {
        if (theNode->StatusBits & (STATUS_HIDDEN | STATUS_CULLED))
            continue;
        if (IsObjectDeleted(theNode))
            continue;

        theNode->RenderModifiers.statusBits = theNode->StatusBits;

        switch (theNode->Genre) {
        case 0:
            // Skinned meshes already hold world positions.
            OBJECT_SERVICE(updateJointPoses)(theNode);
            OBJECT_SERVICE(updateSkinnedGeometry)(theNode);
            Render_SubmitMeshList(theNode->NumMeshes, theNode->MeshList, nullptr, &theNode->RenderModifiers,
                                  &theNode->Coord);
            break;
        case 1:
            Render_SubmitMeshList(theNode->NumMeshes, theNode->MeshList, &theNode->BaseTransformMatrix,
                                  &theNode->RenderModifiers, &theNode->Coord);
            break;
        default:
            break;
        }
    }
}
