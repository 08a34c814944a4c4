/*
 * Creates, orders, moves and deletes the game objects. Nodes come from a fixed pool, or the heap
 * when it is full, and live in one doubly linked list sorted by Slot. DeleteObject unlinks a node
 * and releases what it owns at once, but its memory normally waits in one of two queues that
 * MoveObjects swaps each frame. InitObjectManager must run before the first node is made, and
 * gNextNode lets a move call delete nodes while MoveObjects walks the list.
 */
#include "objects/Objects.h"

#include "app/Alerts.h"
#include "objects/ObjectServices.h"
#include "render/Renderer.h"
#include "toolbox/Memory.h"
#include "toolbox/Q3Mesh.h"

#include <cstdio>
#include <cstring>

ObjNode gObjNodeMemory[OBJ_NODE_POOL_SIZE];
Pool* gObjNodePool = nullptr;
ObjNode* gFirstNodePtr = nullptr;
ObjNode* gNextNode = nullptr;
ObjectServices gObjectServices{};

namespace {

// Nodes deleted during a frame wait in the current queue; the queue is flushed at
// the end of the following frame, so pointers held during a frame stay valid.
ObjNode* gDeleteQueue[2][OBJ_DEL_Q_SIZE];
int32_t gNumDeleteQueue[2] = {0, 0};
int gDeleteQueueIndex = 0;

void FlushDeleteQueue(int qNum)
{
    int32_t n = gNumDeleteQueue[qNum];
    gNumDeleteQueue[qNum] = 0;
    for (int32_t i = 0; i < n; i++)
        DisposeObjNodeMemory(gDeleteQueue[qNum][i]);
}

// Equal slots keep creation order: a new node goes after the last node whose slot
// is not greater than its own.
void LinkObjectIntoList(ObjNode* newNode)
{
    if (!gFirstNodePtr) {
        gFirstNodePtr = newNode;
        newNode->PrevNode = nullptr;
        newNode->NextNode = nullptr;
        return;
    }

    if (newNode->Slot < gFirstNodePtr->Slot) {
        newNode->PrevNode = nullptr;
        newNode->NextNode = gFirstNodePtr;
        gFirstNodePtr->PrevNode = newNode;
        gFirstNodePtr = newNode;
        return;
    }

    // With slots 10, 20, 20, 30 in the list, a new 20 stops at the second 20 and goes in before
    // 30.
    ObjNode* after = gFirstNodePtr;
    while (after->NextNode && after->NextNode->Slot <= newNode->Slot)
        after = after->NextNode;

    newNode->PrevNode = after;
    newNode->NextNode = after->NextNode;
    if (after->NextNode)
        after->NextNode->PrevNode = newNode;
    after->NextNode = newNode;
}

void UnlinkObjectFromList(ObjNode* theNode)
{
    if (theNode->PrevNode)
        theNode->PrevNode->NextNode = theNode->NextNode;
    else
        gFirstNodePtr = theNode->NextNode;
    if (theNode->NextNode)
        theNode->NextNode->PrevNode = theNode->PrevNode;
}

void DisposeObjectMeshes(ObjNode* theNode)
{
    for (int32_t i = 0; i < theNode->NumMeshes && i < MAX_DECOMPOSED_TRIMESHES; i++) {
        TQ3TriMeshData* mesh = theNode->MeshList[i];
        if (mesh) {
            // Texture and memory are owned separately. The texture goes first, as its name is read
            // from the mesh that may be freed next.
            if (mesh->glTextureName && theNode->OwnsMeshTexture[i]) {
                Render_DeleteTexture(mesh->glTextureName);
                mesh->glTextureName = 0;
            }
            if (theNode->OwnsMeshMemory[i])
                Q3TriMeshData_Dispose(mesh);
        }
        theNode->MeshList[i] = nullptr;
        theNode->OwnsMeshMemory[i] = 0;
    }
    theNode->NumMeshes = 0;
}

}  // namespace

// Existing nodes are forgotten, not disposed, so call DeleteAllObjects first when some are left.
void InitObjectManager()
{
    gFirstNodePtr = nullptr;
    gNextNode = nullptr;
    gNumDeleteQueue[0] = gNumDeleteQueue[1] = 0;
    gDeleteQueueIndex = 0;
    std::memset(static_cast<void*>(gObjNodeMemory), 0, sizeof gObjNodeMemory);

    if (gObjNodePool)
        Pool_Reset(gObjNodePool);
    else
        gObjNodePool = Pool_New(OBJ_NODE_POOL_SIZE);
}

ObjNode* MakeNewObject(NewObjectDefinition* newObjDef)
{
    GAME_ASSERT_AT(gObjNodePool, 99);

    ObjNode* newNodePtr;
    // A negative index means the pool is full, and the node then comes from the heap.
    int32_t index = Pool_AllocateIndex(gObjNodePool);
    if (index >= 0)
        newNodePtr = &gObjNodeMemory[index];
    else
        newNodePtr = reinterpret_cast<ObjNode*>(NewPtr(sizeof(ObjNode)));
    GAME_ASSERT_AT(newNodePtr, 114);

    // A reused slot still holds the old node, including its deleted mark, so it is wiped first.
    std::memset(static_cast<void*>(newNodePtr), 0, sizeof(ObjNode));

    newNodePtr->Slot = newObjDef->slot;
    newNodePtr->Type = newObjDef->type;
    newNodePtr->Group = newObjDef->group;
    newNodePtr->MoveCall = newObjDef->moveCall;
    newNodePtr->Genre = newObjDef->genre;
    newNodePtr->OldCoord = newObjDef->coord;
    newNodePtr->Coord = newObjDef->coord;
    newNodePtr->StatusBits = newObjDef->flags;
    newNodePtr->Rot = TQ3Vector3D{0.0f, newObjDef->rot, 0.0f};
    newNodePtr->Scale = TQ3Vector3D{newObjDef->scale, newObjDef->scale, newObjDef->scale};

    newNodePtr->BoundingSphereRadius = 4.0f;
    newNodePtr->EffectChannel = -1;
    Render_SetDefaultModifiers(&newNodePtr->RenderModifiers);

    // A zero scale would make the transform singular.
    if (newNodePtr->Scale.x == 0.0f)
        newNodePtr->Scale.x = 0.0001f;
    if (newNodePtr->Scale.y == 0.0f)
        newNodePtr->Scale.y = 0.0001f;
    if (newNodePtr->Scale.z == 0.0f)
        newNodePtr->Scale.z = 0.0001f;

    LinkObjectIntoList(newNodePtr);
    return newNodePtr;
}

void DeleteObject(ObjNode* theNode)
{
    // Accepting null lets the recursive calls below pass ChainNode and ShadowNode unchecked.
    if (!theNode)
        return;

    // The check relies on a deleted node's memory normally staying in the queue with its mark
    // intact.
    if (IsObjectDeleted(theNode)) {
        char typeText[32];
        std::snprintf(typeText, sizeof typeText, "%d", int(theNode->Type));
        DoFatalAlert2("Attempted to Double Delete an Object.  Object was already deleted!", typeText);
    }

    // Dependent nodes die with their owner.
    DeleteObject(theNode->ChainNode);
    DeleteObject(theNode->ShadowNode);

    if (theNode->Genre == 0 && theNode->Skeleton) {
        OBJECT_SERVICE(disposeSkeleton)(theNode);
        theNode->Skeleton = nullptr;
    }
    if (theNode->CollisionTriangles) {
        OBJECT_SERVICE(disposeCollisionTriangles)(theNode);
        theNode->CollisionTriangles = nullptr;
    }

    DisposeObjectMeshes(theNode);

    // Deleting the node MoveObjects visits next is allowed.
    if (theNode == gNextNode)
        gNextNode = theNode->NextNode;

    UnlinkObjectFromList(theNode);

    if (theNode->SourceItem)
        OBJECT_SERVICE(releaseTerrainItem)(theNode->SourceItem);

    theNode->CType = OBJNODE_DELETED_CTYPE;

    int32_t& count = gNumDeleteQueue[gDeleteQueueIndex];
    // When the queue is full the memory is released at once, without the usual delay.
    if (count >= OBJ_DEL_Q_SIZE)
        DisposeObjNodeMemory(theNode);
    else
        gDeleteQueue[gDeleteQueueIndex][count++] = theNode;
}

void DeleteAllObjects()
{
    // The head is read again each time, since one deletion may also take chained and shadow nodes
    // off the list.
    while (gFirstNodePtr)
        DeleteObject(gFirstNodePtr);
    FlushObjectDeleteQueues();
}

void FlushObjectDeleteQueues()
{
    FlushDeleteQueue(0);
    FlushDeleteQueue(1);
}

int32_t GetPendingObjectDeletions()
{
    return gNumDeleteQueue[0] + gNumDeleteQueue[1];
}

void DisposeObjNodeMemory(ObjNode* node)
{
    GAME_ASSERT_AT(node != NULL, 568);

    // An address below the pool wraps to a huge unsigned offset, so one bound check sends heap
    // nodes on either side to DisposePtr. A node three records into the pool gives index 3.
    uintptr_t offset = reinterpret_cast<uintptr_t>(node) - reinterpret_cast<uintptr_t>(&gObjNodeMemory[0]);
    uintptr_t index = offset / sizeof(ObjNode);

    if (index >= uintptr_t(OBJ_NODE_POOL_SIZE)) {
        DisposePtr(reinterpret_cast<Ptr>(node));
        return;
    }

    GAME_ASSERT_MESSAGE_AT(gObjNodePool && Pool_IsUsed(gObjNodePool, int32_t(index)), "double-free on pooled node!",
                           575);
    Pool_ReleaseIndex(gObjNodePool, int32_t(index));
}

void MoveObjects()
{
    for (ObjNode* thisNode = gFirstNodePtr; thisNode; thisNode = gNextNode) {
        // Saved before the move call, which may delete this node; DeleteObject advances gNextNode
        // if that node goes instead. A node inserted right behind this one waits until the next
        // frame.
        gNextNode = thisNode->NextNode;

        KeepOldCollisionBoxes(thisNode);

        if (thisNode->StatusBits & STATUS_ANIMATED)
            OBJECT_SERVICE(updateSkeletonAnimation)(thisNode);

        if (!(thisNode->StatusBits & STATUS_NO_MOVE) && thisNode->MoveCall)
            thisNode->MoveCall(thisNode);
    }
    // Outside the loop no node is next, so DeleteObject has nothing to advance.
    gNextNode = nullptr;

    // Optional: screens without game sounds move objects too.
    if (gObjectServices.updateSoundEffects)
        gObjectServices.updateSoundEffects();

    // Swapping first means the queue flushed here was filled a frame ago: if this frame's
    // deletions went to queue 0, the index becomes 1, queue 1 is emptied, and queue 0 is freed at
    // the next call.
    gDeleteQueueIndex ^= 1;
    FlushDeleteQueue(gDeleteQueueIndex);
}
