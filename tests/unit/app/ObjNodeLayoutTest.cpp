// Game code reads ObjNode fields directly, so their widths and signedness are part
// of the record's contract; a change here must be deliberate.
#include "objects/ObjNode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

// is_same_v demands the exact type, so a change of width or sign stops the build instead of
// altering stored values at run time.
static_assert(std::is_same_v<decltype(ObjNode::Slot), int16_t>);
static_assert(std::is_same_v<decltype(ObjNode::Genre), uint8_t>);
static_assert(std::is_same_v<decltype(ObjNode::CType), uint32_t>);
static_assert(std::is_same_v<decltype(ObjNode::TriggerType), int8_t>);
// Array types include their length, so these two checks fix the element type and the number of
// elements together.
static_assert(std::is_same_v<decltype(ObjNode::Special), int32_t[6]>);
static_assert(std::is_same_v<decltype(ObjNode::Flag), uint8_t[MAX_FLAGS_IN_OBJNODE]>);
static_assert(std::is_same_v<decltype(ObjNode::LeftOff), int16_t>);
static_assert(std::is_same_v<decltype(ObjNode::EffectChannel), int16_t>);
static_assert(std::is_same_v<decltype(ObjNode::NumMeshes), int32_t>);
static_assert(std::is_same_v<decltype(ObjNode::MeshList), TQ3TriMeshData* [MAX_DECOMPOSED_TRIMESHES]>);
static_assert(std::is_same_v<decltype(ObjNode::MoveCall), void (*)(ObjNode*)>);
// Only the total size is fixed here: 48 bytes, leaving no room for padding or an extra field.
static_assert(sizeof(CollisionBox) == 12 * sizeof(int32_t));
// The same type as ObjNode::Slot, so a slot value fits either one without narrowing.
static_assert(std::is_same_v<decltype(NewObjectDefinition::slot), int16_t>);
// Standard layout is what makes the offsetof checks below well defined. Trivial copying permits
// copying a node byte by byte, which a member with its own copy constructor or destructor would
// rule out.
static_assert(std::is_standard_layout_v<ObjNode> && std::is_trivially_copyable_v<ObjNode>);

// Field order: spot checks along the record.
static_assert(offsetof(ObjNode, PrevNode) < offsetof(ObjNode, Slot));
// Each check compares just two fields, so new fields may go between them, but moving one past the
// other stops the build.
static_assert(offsetof(ObjNode, Slot) < offsetof(ObjNode, MoveCall));
static_assert(offsetof(ObjNode, Coord) < offsetof(ObjNode, OldCoord));
static_assert(offsetof(ObjNode, TargetOffset) < offsetof(ObjNode, CType));
static_assert(offsetof(ObjNode, Kind) < offsetof(ObjNode, Flag));
static_assert(offsetof(ObjNode, CollisionBoxes) < offsetof(ObjNode, LeftOff));
static_assert(offsetof(ObjNode, BottomOff) < offsetof(ObjNode, CollisionTriangles));
static_assert(offsetof(ObjNode, BaseTransformMatrix) < offsetof(ObjNode, NumMeshes));
static_assert(offsetof(ObjNode, RenderModifiers) < offsetof(ObjNode, BoundingSphereRadius));
static_assert(offsetof(ObjNode, Skeleton) < offsetof(ObjNode, SourceItem));

// Neutral means no status bits, full white at full opacity, and priority 0.
TEST(ObjNodeRecord, DefaultRenderModifiersAreNeutral)
{
    EXPECT_EQ(kDefaultRenderMods.statusBits, 0u);
    EXPECT_EQ(kDefaultRenderMods.diffuseColor.r, 1.0f);
    EXPECT_EQ(kDefaultRenderMods.diffuseColor.g, 1.0f);
    EXPECT_EQ(kDefaultRenderMods.diffuseColor.b, 1.0f);
    EXPECT_EQ(kDefaultRenderMods.diffuseColor.a, 1.0f);
    EXPECT_EQ(kDefaultRenderMods.sortPriority, 0);
}
