// Object-manager fixture: a fresh manager per test and helpers to create nodes.
#pragma once

#include "SceneTestSupport.h"

#include "app/FrameClock.h"
#include "objects/Objects.h"
#include "render/Renderer.h"

#include <vector>

namespace SceneTest {

// Starts every test with an initialised object manager and a fixed frame time of 0.01 seconds, and
// deletes all nodes afterwards. Tests create nodes through MakeNode, which fills in a definition
// with scale 1, and read the resulting order back with ListInOrder.
class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureFilesInitialized();
        InitObjectManager();
        gFramesPerSecondFrac = 0.01f;
    }

    void TearDown() override { DeleteAllObjects(); }

    static ObjNode* MakeNode(int16_t slot, uint8_t type = 0, ObjNodeMoveCall move = nullptr, uint8_t genre = 2)
    {
        NewObjectDefinition def{};
        def.genre = genre;
        def.type = type;
        def.slot = slot;
        def.moveCall = move;
        def.scale = 1.0f;
        return MakeNewObject(&def);
    }

    static std::vector<ObjNode*> ListInOrder()
    {
        std::vector<ObjNode*> nodes;
        // Follows the live links, so deleted nodes are left out even while their records await
        // release.
        for (ObjNode* n = gFirstNodePtr; n; n = n->NextNode)
            nodes.push_back(n);
        return nodes;
    }
};

}  // namespace SceneTest
