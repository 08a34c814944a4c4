// Loading skeleton types: decomposition of the reference model, the resource file's
// checks, refused files, child lists and the definition table.
#include "SkeletonTestSupport.h"

#include "skeleton/SkeletonLoad.h"

#include <cmath>

using namespace SkeletonTest;

namespace {

// Empties the definition table before and after each test, so no test sees a type that an earlier
// one loaded. The argument of FreeAllSkeletonTypes names a type to keep; -1 matches none, so every
// slot is freed.
class SkeletonFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One test switches dentistAlive, which decides the player's model file. Resetting the
        // preferences here keeps that choice from leaking into the next test.
        InitDefaultPrefs();
        FreeAllSkeletonTypes(-1);
    }
    void TearDown() override { FreeAllSkeletonTypes(-1); }
};

// Two vertices of one mesh, dx apart in x.
SkeletonWriter::Skeleton TwoVertexCreature(float dx)
{
    // The third vertex, at x = 5, is far from both others, so it adds one distinct position
    // whatever dx is used here. The mesh replaces the creature's box to keep the counts small.
    SkeletonWriter::Skeleton s = OneJointCreature();
    s.meshes = {FlatMesh({{0, 0, 0}, {dx, 0, 0}, {5, 0, 0}}, 0)};
    return s;
}

}  // namespace

TEST_F(SkeletonFile, NearbyVerticesMergeWithinTheTolerance)
{
    // The merge tolerance lies between the two distances. At 0.0005 vertices 0 and 1 become one
    // position and the far vertex is the second; at 0.0015 nothing merges and three remain.
    struct Case {
        float dx;
        int distinctPositions;
    } cases[] = {{0.0005f, 2}, {0.0015f, 3}};
    for (const Case& c : cases) {
        WriteType(SKELETON_TYPE_REX, TwoVertexCreature(c.dx));
        DefinitionPtr def = Load(SKELETON_TYPE_REX);
        ASSERT_EQ(def->numDecomposedPoints, c.distinctPositions) << c.dx;
        const DecomposedPoint& first = def->decomposedPointList[0];
        if (c.distinctPositions == 2) {
            ASSERT_EQ(first.refCount, 2);
            EXPECT_EQ(first.pointIndex[0], 0);
            EXPECT_EQ(first.pointIndex[1], 1);
            EXPECT_EQ(first.position.x, 0.0f);  // the first vertex found names the position
        } else {
            EXPECT_EQ(first.refCount, 1);
            EXPECT_EQ(def->decomposedPointList[1].position.x, 0.0015f);
        }
        // The normals merge independently of the positions: the three vertices of the flat mesh
        // share one direction, in both cases.
        EXPECT_EQ(def->numDecomposedNormals, 1);
        EXPECT_EQ(def->decomposedNormalsList[0].y, 1.0f);
    }
}

TEST_F(SkeletonFile, PositionSharedByThreeMeshesKeepsMeshOrder)
{
    // The chain brings two box meshes, numbered 0 and 1, one for each joint. The flat meshes
    // pushed below therefore become meshes 2 and 3, which gives the total of 4 expected later.
    SkeletonWriter::Skeleton s = ChainCreature(2);
    // Joint 1's box and two flat meshes all touch the point (1, 1, -9).
    s.meshes.push_back(FlatMesh({{3, 3, 3}, {1, 1, -9}, {3, 4, 3}}, 0));
    s.meshes.push_back(FlatMesh({{1, 1, -9}, {6, 6, 6}, {6, 7, 6}}, 1));
    // Without this, mesh 2 would give the point to joint 0 while the box gives it to joint 1, and
    // the writer throws std::invalid_argument when one position has two owners.
    s.meshes[2].vertexJoints = {0, 1, 0};  // the shared point belongs to joint 1 everywhere
    WriteType(SKELETON_TYPE_STEGO, s);
    DefinitionPtr def = Load(SKELETON_TYPE_STEGO);

    // The writer's decomposition is computed separately from the loader's. Its counts must agree,
    // and its position order is used below to look up which joint owns the loader's point k.
    const SkeletonWriter::Decomposition d = SkeletonWriter::Decompose(s);
    ASSERT_EQ(def->numDecomposedPoints, int(d.positions.size()));
    ASSERT_EQ(def->numDecomposedNormals, int(d.normals.size()));
    ASSERT_EQ(def->numDecomposedTriMeshes, 4);

    int shared = -1;
    for (int k = 0; k < def->numDecomposedPoints; k++) {
        // Exact comparison works here because the coordinates are small whole numbers and a merged
        // position keeps the value of a vertex instead of an average.
        const TQ3Point3D& p = def->decomposedPointList[k].position;
        if (p.x == 1 && p.y == 1 && p.z == -9)
            shared = k;
    }
    ASSERT_GE(shared, 0);
    const DecomposedPoint& dp = def->decomposedPointList[shared];
    // References are stored in the order the meshes are walked, so the box of mesh 1 comes first,
    // then vertex 1 of mesh 2, then vertex 0 of mesh 3.
    ASSERT_EQ(dp.refCount, 3);
    EXPECT_EQ(dp.meshIndex[0], 1);  // box of joint 1, corner 7
    EXPECT_EQ(dp.pointIndex[0], 7);
    EXPECT_EQ(dp.meshIndex[1], 2);
    EXPECT_EQ(dp.pointIndex[1], 1);
    EXPECT_EQ(dp.meshIndex[2], 3);
    EXPECT_EQ(dp.pointIndex[2], 0);

    // The offsets the writer stored line up with the loader's order.
    for (int k = 0; k < def->numDecomposedPoints; k++) {
        const DecomposedPoint& p = def->decomposedPointList[k];
        // An offset is the point's position minus the rest position of its owning joint. The
        // shared point (1, 1, -9) belongs to joint 1 at (0, 0, -10), which gives (1, 1, 1). A
        // different point order in writer and loader would pair offsets with the wrong joints.
        const TQ3Point3D& joint = s.joints[size_t(d.positionJoints[size_t(k)])].restPosition;
        EXPECT_EQ(p.boneOffset.x, p.position.x - joint.x) << k;
        EXPECT_EQ(p.boneOffset.z, p.position.z - joint.z) << k;
    }
    // Normals are unit length and each vertex's normal index names its own direction.
    for (int k = 0; k < def->numDecomposedPoints; k++) {
        const DecomposedPoint& p = def->decomposedPointList[k];
        for (int r = 0; r < p.refCount; r++) {
            // A point can carry a different normal for each mesh vertex that refers to it, so the
            // normal index is kept per reference. Merged normals need not equal the vertex's own,
            // hence a bound of 0.06 on the summed differences instead of equality.
            const TQ3Vector3D& n = def->decomposedTriMeshPtrs[p.meshIndex[r]]->vertexNormals[p.pointIndex[r]];
            const TQ3Vector3D& m = def->decomposedNormalsList[p.normalIndex[r]];
            EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-5f);
            EXPECT_LT(std::fabs(n.x - m.x) + std::fabs(n.y - m.y) + std::fabs(n.z - m.z), 0.06f);
        }
    }
}

TEST_F(SkeletonFile, ChildrenInAscendingJointOrder)
{
    SkeletonWriter::Skeleton s = OneJointCreature();
    // Entry j is the parent of joint j. Joint 0 gets children 1, 3 and 4, joint 3 gets 2 and 5,
    // and joint 1 gets 6. Joint 2 names a parent with a higher index than its own, so the loader
    // cannot rely on parents coming first.
    const int parents[] = {-1, 0, 3, 0, 0, 3, 1};
    s.joints.clear();
    for (int p : parents)
        s.joints.push_back({p, {0, 0, 0}, ""});
    WriteType(SKELETON_TYPE_PTERA, s);
    DefinitionPtr def = Load(SKELETON_TYPE_PTERA);
    ASSERT_EQ(def->NumBones, 7);
    ASSERT_EQ(def->ChildCount[0], 3);
    EXPECT_EQ(def->ChildJoints[0][0], 1);
    EXPECT_EQ(def->ChildJoints[0][1], 3);
    EXPECT_EQ(def->ChildJoints[0][2], 4);
    ASSERT_EQ(def->ChildCount[3], 2);
    EXPECT_EQ(def->ChildJoints[3][0], 2);
    EXPECT_EQ(def->ChildJoints[3][1], 5);
    ASSERT_EQ(def->ChildCount[1], 1);
    EXPECT_EQ(def->ChildJoints[1][0], 6);
    EXPECT_EQ(def->ChildCount[6], 0);
}

TEST_F(SkeletonFile, ReadsAnimationsEventsAndKeyframes)
{
    // The chain already has one animation, so the one added below lands at index 1 and the count
    // becomes 2.
    SkeletonWriter::Skeleton s = ChainCreature(3);
    SkeletonWriter::Animation walk{"Walk", {}, {{10, ANIMEVENT_TYPE_PLAYSOUND, 1}, {40, ANIMEVENT_TYPE_LOOP, 0}}};
    // The outer list is indexed by joint: joint 0 has two keyframes, joint 1 none and joint 2 one.
    // The empty middle list checks that a joint without keys does not shift the keys of the next
    // one.
    walk.keyframes = {{Key(0, {0, 0, 0}), Key(40, {0, 2, 0}, {0.5f, 0, 0}, 3, {2, 2, 2})}, {}, {Key(5, {1, 2, 3})}};
    s.animations.push_back(walk);
    WriteType(SKELETON_TYPE_REX, s);
    DefinitionPtr def = Load(SKELETON_TYPE_REX);

    ASSERT_EQ(def->NumAnims, 2);
    ASSERT_EQ(def->NumAnimEvents[1], 2);
    EXPECT_EQ(def->AnimEventsList[1][0].time, 10);
    EXPECT_EQ(def->AnimEventsList[1][0].type, ANIMEVENT_TYPE_PLAYSOUND);
    EXPECT_EQ(def->AnimEventsList[1][0].value, 1);
    EXPECT_EQ(def->AnimEventsList[1][1].type, ANIMEVENT_TYPE_LOOP);
    EXPECT_EQ(def->JointAnimations[0].KeyframeCounts[1], 2);
    EXPECT_EQ(def->JointAnimations[1].KeyframeCounts[1], 0);
    EXPECT_EQ(def->JointAnimations[2].KeyframeCounts[1], 1);
    const JointKeyframe& k = def->JointAnimations[0].Keyframes[1][1];
    EXPECT_EQ(k.tick, 40);
    EXPECT_EQ(k.accelerationMode, 3);
    EXPECT_EQ(k.coord.y, 2.0f);
    EXPECT_EQ(k.rotation.x, 0.5f);
    EXPECT_EQ(k.scale.z, 2.0f);
    EXPECT_EQ(def->JointAnimations[2].Keyframes[1][0].coord.z, 3.0f);
    // The keyframes of one joint lie in a single array with MAX_KEYFRAMES entries reserved per
    // animation. The row start does not depend on how many keyframes animation 0 really uses, so
    // code may step between rows by that fixed stride.
    EXPECT_EQ(def->JointAnimations[2].Keyframes[1], def->JointAnimations[2].Keyframes[0] + MAX_KEYFRAMES);
    EXPECT_EQ(def->Bones[2].parentBone, 1);
    // Bone coordinates are absolute, not relative to the parent: two links of -10 put joint 2 at
    // -20. Its 8 points are the corners of its box.
    EXPECT_EQ(def->Bones[2].coord.z, -20.0f);
    EXPECT_EQ(def->Bones[2].numPoints, 8);
}

TEST_F(SkeletonFile, BrokenFilesEndInTheirMessages)
{
    const SkeletonWriter::Skeleton s = ChainCreature(2);
    // Each tamper function puts its own bytes under a resource type and id that the loader reads.
    // The header words are big-endian: 0x010F is version 271 where 0x0110, or 272, is accepted,
    // and the third word is the joint count.
    struct Case {
        const char* what;
        std::function<void(Writers::ResourceForkWriter&)> tamper;
        std::string message;
    } cases[] = {
        {"version 271",
         [](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("Hedr"), 1000, {0x01, 0x0F, 0, 1, 0, 2, 0, 0}); },
         "Skeleton file has wrong version #"},
        {"21 joints",
         [](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("Hedr"), 1000, {0x01, 0x10, 0, 1, 0, 21, 0, 0}); },
         "numJoints <= MAX_JOINTS"},
        {"RelP one short",
         [&](Writers::ResourceForkWriter& r) {
             // The resource holds 12 bytes per point. The two boxes give 16 points, so this one
             // has 15 entries, or 180 bytes instead of 192, and the loader must notice that the
             // count differs from the model's.
             r.Add(FOUR_CC("RelP"), 1000, Writers::Bytes(12 * (SkeletonWriter::Decompose(s).positions.size() - 1), 0));
         },
         "# of points in Reference Model has changed!"},
        {"no joints", [](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("Hedr"), 1000, {0x01, 0x10, 0, 1, 0, 0, 0, 0}); },
         "PrimeBoneData: # = 0??"},
    };
    for (const Case& c : cases) {
        WriteTypeWith(SKELETON_TYPE_TRICER, s, c.tamper);
        // FatalTextOf runs the load and hands back the text of the fatal message; AssertionOf then
        // reduces an assertion text to the part that is compared here.
        const std::string text = FatalTextOf([] { Load(SKELETON_TYPE_TRICER); });
        EXPECT_EQ(AssertionOf(text), c.message) << c.what;
    }

    // A missing resource and missing files.
    const std::string missing = FatalTextOf([&] {
        // The complete type is written first so that the model file is in place. The resource file
        // is then replaced by one holding just a valid header, which makes the load stop at a
        // resource that is not there.
        WriteType(SKELETON_TYPE_TRICER, s);
        Writers::ResourceForkWriter r;
        r.Add(FOUR_CC("Hedr"), 1000, {0x01, 0x10, 0, 1, 0, 2, 0, 0});
        r.WriteAppleDouble(Environment::SkeletonsFolder() / "Tricer.skeleton.rsrc");
        Load(SKELETON_TYPE_TRICER);
    });
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The rest of the message is left open and printed if the test fails.
    EXPECT_EQ(missing.rfind("hand\nReadDataFromSkeletonFile:", 0), 0u) << missing;

    // fs::remove reports a file that is not there by returning false, without throwing, so this
    // works whether or not an earlier test wrote the type.
    fs::remove(Environment::SkeletonsFolder() / "Diloph.skeleton.rsrc");
    EXPECT_EQ(FatalTextOf([] { Load(SKELETON_TYPE_DILOPH); }), "Error opening Skel Rez file\n-43");

    // Writing the type again restores the resource file, so the model is the one file absent and
    // the load gets past the previous error.
    WriteType(SKELETON_TYPE_DILOPH, s);
    fs::remove(Environment::SkeletonsFolder() / "Diloph.3dmf");
    EXPECT_EQ(AssertionOf(FatalTextOf([] { Load(SKELETON_TYPE_DILOPH); })), "the3DMFFile");

    EXPECT_EQ(FatalTextOf([] { Load(6); }), "LoadSkeleton: Unknown skeletonType!");
}

TEST_F(SkeletonFile, FilesThatWouldOverflowTheDefinitionAreRefused)
{
    // Takes int so that values above the signed 16-bit range can be written too: 60000 becomes the
    // bytes 234 and 96, since 234 * 256 + 96 = 60000.
    auto bigEndian16 = [](std::initializer_list<int> values) {
        Writers::Bytes out;
        for (int v : values) {
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v));
        }
        return out;
    };
    const std::string prefix = "Skeleton file \"Rex.skeleton\" cannot be used: ";

    // A case without a tamper function writes the creature as it is, because the creature itself
    // breaks the limit; otherwise the creature is valid and the resource bytes are changed. The
    // assertion flag selects whether the problem is a failed expression or the text after the
    // prefix.
    struct Case {
        const char* what;
        std::function<SkeletonWriter::Skeleton()> make;
        std::function<void(Writers::ResourceForkWriter&)> tamper;
        std::string problem;  // text after the prefix, or the failed expression of an assertion
        bool assertion = false;
    } cases[] = {
        {"31 events",
         [] {
             // One event more than the 30 that fit, so the check is tested right at its edge.
             SkeletonWriter::Skeleton s = OneJointCreature();
             s.animations[0].events.assign(31, {1, ANIMEVENT_TYPE_SETFLAG, 0});
             return s;
         },
         nullptr, "animation 0 has 31 events, at most 30 fit"},
        {"25 animations",
         [] {
             SkeletonWriter::Skeleton s = OneJointCreature();
             s.animations.assign(25, s.animations[0]);
             return s;
         },
         nullptr, "25 animations, at most 24 fit"},
        {"16 keyframes",
         [] {
             // The chain's animation has one keyframe per joint; adding ticks 1 to 15 to joint 1
             // of the copy makes 16. The case after this one stores a count byte of 200, which
             // would be -56 if read as signed and would slip under an upper limit.
             SkeletonWriter::Skeleton s = ChainCreature(2);
             s.animations.push_back(s.animations[0]);
             for (int k = 1; k < 16; k++)
                 s.animations[1].keyframes[1].push_back(Key(k, {0, 0, -10}));
             return s;
         },
         nullptr, "numKeyframes <= MAX_KEYFRAMES", true},
        {"keyframe count byte 200",
         [] { return ChainCreature(2); },
         [](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("NumK"), 1000, {1, 200}); },
         "numKeyframes <= MAX_KEYFRAMES", true},
        {"parent beyond the joints",
         [] {
             // Three joints have the indices 0 to 2, so 3 is the first parent past the end.
             SkeletonWriter::Skeleton s = ChainCreature(3);
             s.joints[2].parent = 3;
             return s;
         },
         nullptr, "joint 2 names parent 3, but there are 3 joints"},
        {"parent below -1",
         [] {
             SkeletonWriter::Skeleton s = ChainCreature(3);
             // -1 marks a root and is legal, so -2 is the nearest value below the allowed range.
             s.joints[1].parent = -2;
             return s;
         },
         nullptr, "joint 1 names parent -2, but there are 3 joints"},
        {"BonP beyond the points",
         [] { return ChainCreature(2); },
         [&](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("BonP"), 1001, bigEndian16({8, 9, 10, 11, 12, 13, 14, 16})); },
         "joint 1 moves point 16, but the reference model has 16"},
        {"BonN beyond the normals",
         [] { return ChainCreature(2); },
         [&](Writers::ResourceForkWriter& r) {
             // Resource ids are 1000 plus the joint number. Two boxes have 16 points but share 8
             // normal directions, so the valid normal indices are 0 to 7. 60000 would be -5536 as
             // a signed 16-bit value and pass a test against the upper bound alone; the message
             // must show it unsigned.
             r.Add(FOUR_CC("BonN"), 1000, bigEndian16({0, 1, 2, 3, 4, 5, 6, 60000}));
         },
         "joint 0 moves normal 60000, but the reference model has 8"},
        {"BonP shorter than its count",
         [] { return ChainCreature(2); },
         [&](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("BonP"), 1001, bigEndian16({8, 9, 10})); },
         "resource 'BonP' 1001 holds 6 bytes, 16 needed"},
        {"KeyF shorter than its count",
         [] { return ChainCreature(2); },
         [](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("KeyF"), 1001, Writers::Bytes(43, 0)); },
         "resource 'KeyF' 1001 holds 43 bytes, 44 needed"},
        {"Evnt shorter than its count",
         [] {
             // Two events of 4 bytes need 8, and the tampered resource holds 7. The neighbouring
             // cases follow the same pattern: 8 point indices of 2 bytes need 16, one keyframe
             // needs 44, and NumK needs one byte per joint.
             SkeletonWriter::Skeleton s = OneJointCreature();
             s.animations[0].events = {{1, 0, 0}, {2, 0, 0}};
             return s;
         },
         [](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("Evnt"), 1000, Writers::Bytes(7, 0)); },
         "resource 'Evnt' 1000 holds 7 bytes, 8 needed"},
        {"NumK shorter than the joints",
         [] { return ChainCreature(3); },
         [](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("NumK"), 1000, {1, 1}); },
         "resource 'NumK' 1000 holds 2 bytes, 3 needed"},
        {"short Bone",
         [] { return ChainCreature(2); },
         [](Writers::ResourceForkWriter& r) { r.Add(FOUR_CC("Bone"), 1001, Writers::Bytes(80, 0)); },
         "resource 'Bone' 1001 holds 80 bytes, 84 needed"},
        {"mesh without normals",
         [] {
             SkeletonWriter::Skeleton s = OneJointCreature();
             s.meshes.push_back(FlatMesh({{4, 4, 4}, {5, 4, 4}, {5, 5, 4}}, 0));
             return s;
         },
         nullptr, "mesh 1 of the reference model has no vertex normals"},
    };

    // Taken before any load. A load refused halfway has already allocated part of its definition,
    // and these counts show whether that part was given back.
    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();
    const int32_t bytesBefore = Mirel::Memory::GetLiveByteCount();
    for (Case& c : cases) {
        SkeletonWriter::Skeleton s = c.make();
        // Comparing with a std::string compares the characters; two const char* operands would
        // compare addresses.
        if (c.what == std::string("mesh without normals")) {
            // Written by hand past the writer, which insists on normals.
            WriteType(SKELETON_TYPE_REX, s);
            // The copy loses its normals while s stays intact, so the resource file written above
            // remains valid and just the model file is replaced. The load therefore fails because
            // of the mesh and nothing else.
            SkeletonWriter::Skeleton bare = s;
            bare.meshes[1].mesh.normals.clear();
            ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(bare), Environment::SkeletonsFolder() / "Rex.3dmf");
        } else if (c.tamper) {
            WriteTypeWith(SKELETON_TYPE_REX, s, c.tamper);
        } else {
            WriteType(SKELETON_TYPE_REX, s);
        }
        const std::string box = FatalTextOf([] { Load(SKELETON_TYPE_REX); });
        if (c.assertion)
            EXPECT_EQ(AssertionOf(box), c.problem) << c.what;
        else
            EXPECT_EQ(box, prefix + c.problem) << c.what;
    }
    // The half-read definitions were released on the way out.
    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);
    EXPECT_EQ(Mirel::Memory::GetLiveByteCount(), bytesBefore);
}

TEST_F(SkeletonFile, TwentiethChildIsFatal)
{
    SkeletonWriter::Skeleton s = OneJointCreature();
    // A joint that is its own parent is its own child: with 20 joints, joint 0 gets 20.
    s.joints.assign(20, {0, {0, 0, 0}, ""});
    WriteType(SKELETON_TYPE_REX, s);
    // A joint that names itself passes the parent range check, because 0 is a valid index here.
    // The child limit is what stops this load.
    EXPECT_EQ(FatalTextOf([] { Load(SKELETON_TYPE_REX); }), "CreateSkeletonFromBones: MAX_CHILDREN exceeded!");

    // Joint 0 becomes a proper root and keeps joints 1 to 19 as children. That fills the list
    // exactly, with joint 19 in the last entry, index 18.
    s.joints[0].parent = -1;  // 19 children fit
    WriteType(SKELETON_TYPE_REX, s);
    DefinitionPtr def = Load(SKELETON_TYPE_REX);
    EXPECT_EQ(def->ChildCount[0], MAX_CHILDREN);
    EXPECT_EQ(def->ChildJoints[0][MAX_CHILDREN - 1], 19);
}

TEST_F(SkeletonFile, TypeTableLoadsOnceAndFreesEverything)
{
    const int32_t blocksBefore = Mirel::Memory::GetLiveBlockCount();
    const int32_t bytesBefore = Mirel::Memory::GetLiveByteCount();

    // Every type gets a different joint count, type + 1, so a definition stored in the wrong slot
    // would show. Rex is expected to have 2.
    for (int16_t type = 0; type < MAX_SKELETON_TYPES; type++)
        WriteType(type, ChainCreature(type + 1));
    for (int16_t type = 0; type < MAX_SKELETON_TYPES; type++)
        LoadSkeletonType(type);
    SkeletonDefinition* rex = gLoadedSkeletonsList[SKELETON_TYPE_REX];
    ASSERT_NE(rex, nullptr);
    EXPECT_EQ(rex->NumBones, 2);

    // A second load finds the slot filled and reads nothing.
    fs::remove(Environment::SkeletonsFolder() / "Rex.skeleton.rsrc");
    // With both files gone, a second read would end in a fatal error. The unchanged pointer also
    // shows that the definition was not rebuilt, which matters to objects that still point at it.
    fs::remove(Environment::SkeletonsFolder() / "Rex.3dmf");
    LoadSkeletonType(SKELETON_TYPE_REX);
    EXPECT_EQ(gLoadedSkeletonsList[SKELETON_TYPE_REX], rex);

    // The argument is the type that survives; the loop below checks that every other slot is
    // empty.
    FreeAllSkeletonTypes(SKELETON_TYPE_REX);
    for (int16_t type = 0; type < MAX_SKELETON_TYPES; type++)
        EXPECT_EQ(gLoadedSkeletonsList[type] != nullptr, type == SKELETON_TYPE_REX) << type;
    FreeSkeletonType(SKELETON_TYPE_REX);
    EXPECT_EQ(gLoadedSkeletonsList[SKELETON_TYPE_REX], nullptr);
    FreeSkeletonType(SKELETON_TYPE_REX);  // an empty slot is fine

    EXPECT_EQ(Mirel::Memory::GetLiveBlockCount(), blocksBefore);
    EXPECT_EQ(Mirel::Memory::GetLiveByteCount(), bytesBefore);
}

TEST_F(SkeletonFile, PlayerModelFollowsTheTeethPreference)
{
    // The corrected creature has one more mesh with three positions that are not on the box, so
    // its point count differs from the plain one's.
    SkeletonWriter::Skeleton plain = OneJointCreature();
    SkeletonWriter::Skeleton fixed = OneJointCreature();
    fixed.meshes.push_back(FlatMesh({{0, 5, 0}, {1, 5, 0}, {1, 6, 0}}, 0));

    WriteType(SKELETON_TYPE_DEINON, plain);
    // Saves only the corrected model. The resource file on disk still describes the plain
    // creature, which the mismatch below depends on.
    ThreeDMF::Save3DMF(SkeletonWriter::BuildModel(fixed), Environment::SkeletonsFolder() / "DeinonTeethFix.3dmf");

    gGamePrefs.dentistAlive = 0;
    EXPECT_STREQ(GetSkeletonModelName(SKELETON_TYPE_DEINON), "Deinon");
    EXPECT_EQ(Load(SKELETON_TYPE_DEINON)->numDecomposedTriMeshes, 1);

    // The resource file is shared, so the corrected model must keep the point count.
    gGamePrefs.dentistAlive = 1;
    EXPECT_STREQ(GetSkeletonModelName(SKELETON_TYPE_DEINON), "DeinonTeethFix");
    EXPECT_EQ(FatalTextOf([] { Load(SKELETON_TYPE_DEINON); }), "# of points in Reference Model has changed!");
    // Rewriting the resources from the corrected creature brings the point counts back into step,
    // and the same preference now loads both meshes.
    WriteType(SKELETON_TYPE_DEINON, fixed);
    EXPECT_EQ(Load(SKELETON_TYPE_DEINON)->numDecomposedTriMeshes, 2);
    // The preference affects the player's type; another type keeps its name while it is switched
    // on.
    EXPECT_STREQ(GetSkeletonModelName(SKELETON_TYPE_REX), "Rex");
}

TEST_F(SkeletonFile, DecompositionLimitsAreAssertions)
{
    // An 11th point reference at one position.
    SkeletonWriter::Skeleton s = OneJointCreature();
    // All 11 vertices merge into one position, so they compete for the reference list of a single
    // point.
    s.meshes = {FlatMesh(std::vector<TQ3Point3D>(11, TQ3Point3D{1, 2, 3}), 0)};
    WriteType(SKELETON_TYPE_REX, s);
    EXPECT_EQ(AssertionOf(FatalTextOf([] { Load(SKELETON_TYPE_REX); })), "refNum < MAX_POINT_REFS");

    // An 11th mesh.
    s.meshes.assign(11, FlatMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0));
    // The 11 meshes repeat the same three positions, so the 11th would also overflow their
    // reference lists. The expected message shows that the mesh limit is tested before the points
    // of that mesh are added.
    WriteType(SKELETON_TYPE_REX, s);
    EXPECT_EQ(AssertionOf(FatalTextOf([] { Load(SKELETON_TYPE_REX); })), "n < MAX_DECOMPOSED_TRIMESHES");

    // 1201 distinct positions.
    std::vector<TQ3Point3D> many;
    // The positions lie 1 apart, far beyond the merge tolerance, so each vertex becomes a point of
    // its own.
    for (int i = 0; i < MAX_DECOMPOSED_POINTS + 1; i++)
        many.push_back({float(i), 0, 0});
    s.meshes = {FlatMesh(many, 0)};
    WriteType(SKELETON_TYPE_REX, s);
    EXPECT_EQ(AssertionOf(FatalTextOf([] { Load(SKELETON_TYPE_REX); })), "pointNum < MAX_DECOMPOSED_POINTS");

    // 801 distinct normals.
    // Directions (x, y, 1) on a grid 0.05 apart stay more than 0.02 apart once normalised.
    SkinnedMesh fan = FlatMesh(std::vector<TQ3Point3D>(MAX_DECOMPOSED_NORMALS + 1, TQ3Point3D{0, 0, 0}), 0);
    // The grid has 29 columns. The last index, 800, falls in row 27, column 17, so both x and y
    // stay between -0.7 and 0.7.
    for (int i = 0; i <= MAX_DECOMPOSED_NORMALS; i++) {
        // Spreads the vertices out. Left at one position they would hit the reference limit first,
        // and 801 points stay below the point limit, so the normals are what overflows.
        fan.mesh.points[size_t(i)] = {float(i), 0, 0};
        fan.mesh.normals[size_t(i)] = {-0.7f + 0.05f * float(i % 29), -0.7f + 0.05f * float(i / 29), 1.0f};
    }
    s.meshes = {fan};
    WriteType(SKELETON_TYPE_REX, s);
    EXPECT_EQ(AssertionOf(FatalTextOf([] { Load(SKELETON_TYPE_REX); })), "i < MAX_DECOMPOSED_NORMALS");
}

// Uses no fixture, since BuildResources must throw before there is anything to load. Each creature
// has a single inconsistency, so one check cannot hide another.
TEST(SkeletonWriterInput, InconsistentCreaturesAreRejected)
{
    SkeletonWriter::Skeleton twoOwners = OneJointCreature();
    twoOwners.joints.push_back({0, {0, 0, 0}, ""});
    twoOwners.meshes.push_back(FlatMesh({{-1, -1, -1}, {3, 3, 3}, {4, 4, 4}}, 1));  // corner 0 of the box is joint 0's
    SkeletonWriter::Skeleton missingJoint = OneJointCreature();
    // Joint 1 does not exist in a creature with one joint, whose only index is 0.
    missingJoint.meshes[0].vertexJoints[3] = 1;
    SkeletonWriter::Skeleton noNormals = OneJointCreature();
    // Leaves one normal fewer than there are points.
    noNormals.meshes[0].mesh.normals.pop_back();
    SkeletonWriter::Skeleton keysForMissingJoint = OneJointCreature();
    // Adds a second keyframe list, which would belong to a joint 1 that the creature lacks. Fewer
    // lists than joints are accepted, as the test of the child order relies on.
    keysForMissingJoint.animations[0].keyframes.push_back({Key(0, {0, 0, 0})});

    for (const SkeletonWriter::Skeleton* s : {&twoOwners, &missingJoint, &noNormals, &keysForMissingJoint})
        EXPECT_THROW(SkeletonWriter::BuildResources(*s), std::invalid_argument);
}
