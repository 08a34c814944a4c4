// Loading a skeleton type: the resource file (bones, point assignment, animations)
// and the 3DMF reference model, decomposed into distinct positions and normals.
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonLoad.h"

#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Prefs.h"
#include "render/Renderer.h"
#include "toolbox/Memory.h"
#include "toolbox/Resources.h"
#include "toolbox/StructPack.h"
#include "toolbox/Toolbox.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by skeleton type, so the order must match the SKELETON_TYPE_ constants. Each name
// becomes part of a file name: type 1 gives "Rex.skeleton" and "Rex.3dmf".
constexpr const char* kSkeletonNames[MAX_SKELETON_TYPES] = {"Ptera", "Rex", "Stego", "Deinon", "Tricer", "Diloph"};

// Both tolerances decide which vertices merge, and so the numbering that "RelP", "BonP" and "BonN"
// rely on. Changing one can shift the indices in existing files.
constexpr float kPointMatchTolerance = 0.001f;
constexpr float kNormalMatchTolerance = 0.02f;
// Added to a normal's length before dividing, so that a zero normal gives 0 / tiny = 0 instead of
// NaN. At ordinary lengths it is too small to alter the sum.
constexpr float kNormalLengthBias = 1.1754944e-38f;

// Record sizes in bytes, which must agree with the format strings passed to the byte swapper. For
// "Bone", l32c3fHH8L is 4 + 32 + 12 + 4 + 32 = 84.
constexpr int kHedrSize = 8;
constexpr int kBoneSize = 84;
constexpr int kRelPSize = 12;
constexpr int kAnHdSize = 36;
constexpr int kEvntSize = 4;
constexpr int kKeyFSize = 44;

// File name of the resource file being read, for the refusal messages.
char gLoadingFileName[300];
// Static, so the text outlives the stack frame that built it. It holds the longest case: 299
// characters of file name, 399 of problem and the fixed words stay below 800.
char gRefusalText[800];

// Ends the program for a file whose content does not fit the definition.
[[noreturn]] [[gnu::format(printf, 1, 2)]] void RefuseSkeletonFile(const char* format, ...)
{
    char problem[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(problem, sizeof problem, format, args);
    va_end(args);
    std::snprintf(gRefusalText, sizeof gRefusalText, "Skeleton file \"%s\" cannot be used: %s", gLoadingFileName,
                  problem);
    DoFatalAlert(gRefusalText);
}

// A fetched resource, released when the reader is done with it (or unwinds).
class SkeletonResource {
public:
    // A missing resource fails the "hand" check; one shorter than minSize is refused.
    SkeletonResource(ResType type, int16_t id, int32_t minSize, int line) : hand_(GetResource(type, id))
    {
        // The caller passes its own line number, so a missing resource is reported at the read
        // that wanted it and not here.
        if (!hand_)
            DoAssert("hand", "ReadDataFromSkeletonFile", line);
        const int32_t size = Size();
        if (size < minSize) {
            // A destructor does not run for an object whose constructor throws, so the handle has
            // to be released by hand before refusing.
            ReleaseResource(hand_);
            hand_ = nullptr;
            RefuseSkeletonFile("resource '%s' %d holds %d bytes, %d needed", FourCCString(type).c_str(), int(id),
                               int(size), int(minSize));
        }
    }
    ~SkeletonResource() { ReleaseResource(hand_); }
    // A copy would release the same handle a second time.
    SkeletonResource(const SkeletonResource&) = delete;
    SkeletonResource& operator=(const SkeletonResource&) = delete;

    int32_t Size() const { return hand_ ? GetHandleSize(hand_) : 0; }
    // Points straight into the resource's block, so it is valid only while this object lives.
    // Readers copy out what they keep.
    uint8_t* Bytes() const { return reinterpret_cast<uint8_t*>(*hand_); }

private:
    Handle hand_;
};

// A field of the (already byte-swapped) resource data at an unaligned address.
template <typename T>
T ReadField(const uint8_t* p)
{
    T v;
    // Copying bytes is defined at any alignment, whereas dereferencing a cast pointer is not.
    std::memcpy(&v, p, sizeof v);
    return v;
}

const auto ReadS16 = ReadField<int16_t>;
const auto ReadU16 = ReadField<uint16_t>;
const auto ReadS32 = ReadField<int32_t>;
const auto ReadF32 = ReadField<float>;

// Returns zeroed memory without running constructors, so T must be meaningful as all zero bytes.
// Callers test for null, also when count is 0, and the block is later given back with DisposePtr.
template <typename T>
T* AllocArray(int count)
{
    return reinterpret_cast<T*>(NewPtrClear(Size(sizeof(T) * size_t(count))));
}

// Needs NumAnims and NumBones to be set already. Each pointer goes into the definition as soon as
// it is obtained, so FreeSkeletonDefinition can find it if a later step fails.
void AllocSkeletonDefinitionMemory(SkeletonDefinition* skeleton)
{
    const int numAnims = skeleton->NumAnims;

    skeleton->NumAnimEvents = AllocArray<uint8_t>(numAnims);
    GAME_ASSERT_MESSAGE(skeleton->NumAnimEvents, "skeleton->NumAnimEvents");

    skeleton->AnimEventsList = AllocArray<AnimEvent*>(numAnims);
    GAME_ASSERT_MESSAGE(skeleton->AnimEventsList, "skeleton->AnimEventsList");
    for (int i = 0; i < numAnims; i++) {
        // Every animation gets room for the maximum number of events, which is why the reader
        // checks its count against MAX_ANIM_EVENTS before filling the list.
        skeleton->AnimEventsList[i] = AllocArray<AnimEvent>(MAX_ANIM_EVENTS);
        GAME_ASSERT_MESSAGE(skeleton->AnimEventsList[i], "skeleton->AnimEventsList[i]");
    }

    skeleton->Bones = AllocArray<BoneDefinition>(skeleton->NumBones);
    GAME_ASSERT_MESSAGE(skeleton->Bones, "skeleton->Bones");

    // The decomposed lists take their maximum size because the number of distinct points and
    // normals is known only after the model has been decomposed.
    skeleton->decomposedTriMeshPtrs = AllocArray<TQ3TriMeshData*>(MAX_DECOMPOSED_TRIMESHES);
    GAME_ASSERT_MESSAGE(skeleton->decomposedTriMeshPtrs, "skeleton->decomposedTriMeshPtrs");

    skeleton->decomposedPointList = AllocArray<DecomposedPoint>(MAX_DECOMPOSED_POINTS);
    GAME_ASSERT_MESSAGE(skeleton->decomposedPointList, "skeleton->decomposedPointList");

    skeleton->decomposedNormalsList = AllocArray<TQ3Vector3D>(MAX_DECOMPOSED_NORMALS);
    GAME_ASSERT_MESSAGE(skeleton->decomposedNormalsList, "skeleton->decomposedNormalsList");
}

void LoadBonesReferenceModel(SkeletonDefinition* skeleton, const FSSpec* the3DMFSpec)
{
    TQ3MetaFile* the3DMFFile = Q3MetaFile_Load3DMF(the3DMFSpec);
    GAME_ASSERT(the3DMFFile);
    // Stored before anything else can fail, so the definition owns the model and releases it with
    // the rest.
    skeleton->referenceModel = the3DMFFile;

    // One GL name per texture shader; uploading also points the textured meshes at them.
    skeleton->numTextureNames = the3DMFFile->numTextures;
    // Starts out zeroed, and the release code skips names that are 0.
    skeleton->textureNames = AllocArray<uint32_t>(the3DMFFile->numTextures);
    GAME_ASSERT_MESSAGE(skeleton->textureNames, "skeleton->textureNames");
    Render_Load3DMFTextures(the3DMFFile, skeleton->textureNames);

    // DecomposeATriMesh appends at these counters, so they must be zero before the first mesh. The
    // order of the meshes then fixes the numbering of points and normals.
    skeleton->numDecomposedTriMeshes = 0;
    skeleton->numDecomposedPoints = 0;
    skeleton->numDecomposedNormals = 0;
    for (int i = 0; i < the3DMFFile->numMeshes; i++)
        DecomposeATriMesh(skeleton, the3DMFFile->meshes[i]);
}

// Reads every resource of the open skeleton file into the definition.
void ReadDataFromSkeletonFile(SkeletonDefinition* skeleton, const FSSpec* the3DMFSpec)
{
    // Header
    {
        // The header comes first because its counts size the arrays. The model follows, since the
        // bone lists and "RelP" are checked against its distinct points, and keyframes come last
        // because they need the counts from "NumK".
        SkeletonResource hedr(FOUR_CC("Hedr"), 1000, kHedrSize, __LINE__);
        uint8_t* p = hedr.Bytes();
        // Swaps the big-endian fields in place, so this must run exactly once on the fetched bytes
        // and before any read.
        ByteswapOneStruct(">4h", p);
        GAME_ASSERT_MESSAGE(ReadS16(p) == SKELETON_FILE_VERSION, "Skeleton file has wrong version #");
        // Only the low byte counts: 0x0103 gives 3, and -1 gives 255, which the limit checks then
        // judge.
        const int numAnims = uint8_t(ReadS16(p + 2));
        const int numJoints = uint8_t(ReadS16(p + 4));
        GAME_ASSERT(numJoints <= MAX_JOINTS);
        if (numAnims > MAX_ANIMS)
            RefuseSkeletonFile("%d animations, at most %d fit", numAnims, MAX_ANIMS);
        skeleton->NumAnims = uint8_t(numAnims);
        skeleton->NumBones = uint8_t(numJoints);
    }

    AllocSkeletonDefinitionMemory(skeleton);
    LoadBonesReferenceModel(skeleton, the3DMFSpec);

    // Bones with the points and normals each one moves
    for (int i = 0; i < skeleton->NumBones; i++) {
        BoneDefinition& bone = skeleton->Bones[i];
        {
            // Resource ids start at 1000, so joint 3 reads "Bone" 1003. The inner scope releases
            // each resource before the next one is fetched.
            SkeletonResource boneRez(FOUR_CC("Bone"), int16_t(1000 + i), kBoneSize, __LINE__);
            uint8_t* p = boneRez.Bytes();
            // The parent is at offset 0, 32 characters at 4, the coordinate at 36, the two counts
            // at 48 and 50, and eight longs from 52 on. The characters and the longs are not kept.
            ByteswapOneStruct(">l32c3fHH8L", p);
            bone.parentBone = ReadS32(p);
            bone.coord = {ReadF32(p + 36), ReadF32(p + 40), ReadF32(p + 44)};
            bone.numPoints = ReadU16(p + 48);
            bone.numNormals = ReadU16(p + 50);
        }
        // A parent of -1 marks a root. Anything else must be a joint number, because it later
        // indexes Bones and JointMatrices.
        if (bone.parentBone < -1 || bone.parentBone >= skeleton->NumBones)
            RefuseSkeletonFile("joint %d names parent %d, but there are %d joints", i, int(bone.parentBone),
                               int(skeleton->NumBones));

        // The definition owns both lists from here on, so a refusal further down still frees them.
        bone.pointList = AllocArray<uint16_t>(bone.numPoints);
        GAME_ASSERT_MESSAGE(bone.pointList, "skeleton->Bones[i].pointList");
        bone.normalList = AllocArray<uint16_t>(bone.numNormals);
        GAME_ASSERT_MESSAGE(bone.normalList, "skeleton->Bones[i].normalList");

        {
            SkeletonResource bonP(FOUR_CC("BonP"), int16_t(1000 + i), 2 * bone.numPoints, __LINE__);
            ByteswapInts(2, bone.numPoints, bonP.Bytes());
            // The list is copied after swapping, since the resource's own block goes away at the
            // end of this scope.
            std::memcpy(bone.pointList, bonP.Bytes(), 2 * size_t(bone.numPoints));
        }
        {
            SkeletonResource bonN(FOUR_CC("BonN"), int16_t(1000 + i), 2 * bone.numNormals, __LINE__);
            ByteswapInts(2, bone.numNormals, bonN.Bytes());
            std::memcpy(bone.normalList, bonN.Bytes(), 2 * size_t(bone.numNormals));
        }
        // Skinning indexes the decomposed lists with these.
        for (int k = 0; k < bone.numPoints; k++)
            if (bone.pointList[k] >= skeleton->numDecomposedPoints)
                RefuseSkeletonFile("joint %d moves point %d, but the reference model has %d", i,
                                   int(bone.pointList[k]), int(skeleton->numDecomposedPoints));
        // SkinJoint uses these indices without testing them, so this is where their range is
        // enforced.
        for (int k = 0; k < bone.numNormals; k++)
            if (bone.normalList[k] >= skeleton->numDecomposedNormals)
                RefuseSkeletonFile("joint %d moves normal %d, but the reference model has %d", i,
                                   int(bone.normalList[k]), int(skeleton->numDecomposedNormals));
    }

    // Offsets of the distinct positions from their joints
    {
        SkeletonResource relP(FOUR_CC("RelP"), 1000, 0, __LINE__);
        // The record count follows from the resource's size, and a remainder is dropped: 25 bytes
        // give 2 records.
        const int numPoints = relP.Size() / kRelPSize;
        // Record k belongs to distinct position k, so a different count means that the model no
        // longer decomposes as it did when the offsets were stored.
        if (numPoints != skeleton->numDecomposedPoints)
            DoFatalAlert("# of points in Reference Model has changed!");
        uint8_t* p = relP.Bytes();
        ByteswapStructs(">3f", kRelPSize, numPoints, p);
        for (int k = 0; k < numPoints; k++, p += kRelPSize)
            skeleton->decomposedPointList[k].boneOffset = {ReadF32(p), ReadF32(p + 4), ReadF32(p + 8)};
    }

    // Animation headers, events and keyframe counts
    for (int j = 0; j < skeleton->NumAnims; j++) {
        // Declared outside the scope below so that the count survives the release of the header
        // resource.
        int numEvents;
        {
            SkeletonResource anHd(FOUR_CC("AnHd"), int16_t(1000 + j), kAnHdSize, __LINE__);
            uint8_t* p = anHd.Bytes();
            // One byte, 32 characters and a pad byte put the event count at offset 34.
            ByteswapOneStruct(">B32cxh", p);
            numEvents = uint8_t(ReadS16(p + 34));
        }
        if (numEvents > MAX_ANIM_EVENTS)
            RefuseSkeletonFile("animation %d has %d events, at most %d fit", j, numEvents, MAX_ANIM_EVENTS);
        skeleton->NumAnimEvents[j] = uint8_t(numEvents);

        {
            // An animation without events still needs its "Evnt" resource: the minimum size is
            // then 0, but a missing resource fails.
            SkeletonResource evnt(FOUR_CC("Evnt"), int16_t(1000 + j), kEvntSize * numEvents, __LINE__);
            uint8_t* p = evnt.Bytes();
            ByteswapStructs(">hbb", kEvntSize, numEvents, p);
            for (int e = 0; e < numEvents; e++, p += kEvntSize)
                skeleton->AnimEventsList[j][e] = {ReadS16(p), p[2], p[3]};
        }
        {
            // The file groups these counts by animation, one byte per joint, while the definition
            // groups them by joint.
            SkeletonResource numK(FOUR_CC("NumK"), int16_t(1000 + j), skeleton->NumBones, __LINE__);
            for (int k = 0; k < skeleton->NumBones; k++)
                skeleton->JointAnimations[k].KeyframeCounts[j] = int8_t(numK.Bytes()[k]);
        }
    }

    // Keyframes of each joint in each animation
    for (int k = 0; k < skeleton->NumBones; k++) {
        JointKeyframeList& joint = skeleton->JointAnimations[k];
        // The pointer array always has a first entry, which owns the block.
        const int numPointers = skeleton->NumAnims > 0 ? skeleton->NumAnims : 1;
        joint.Keyframes = AllocArray<JointKeyframe*>(numPointers);
        if (!joint.Keyframes)
            DoFatalAlert("ReadDataFromSkeletonFile: Error allocating Keyframe Array.");
        // One block holds all the joint's animations, MAX_KEYFRAMES entries apiece. The pointers
        // set below lead into it, so only entry 0 may be disposed of.
        joint.Keyframes[0] = AllocArray<JointKeyframe>(skeleton->NumAnims * MAX_KEYFRAMES);
        if (!joint.Keyframes[0])
            DoFatalAlert("ReadDataFromSkeletonFile: Error allocating Keyframe Array.");
        for (int j = 1; j < skeleton->NumAnims; j++)
            joint.Keyframes[j] = joint.Keyframes[0] + MAX_KEYFRAMES * j;

        for (int j = 0; j < skeleton->NumAnims; j++) {
            // The count is stored as a signed byte, so 200 is held as -56. The cast restores 200
            // for the limit check.
            const int numKeyframes = uint8_t(joint.KeyframeCounts[j]);
            GAME_ASSERT(numKeyframes <= MAX_KEYFRAMES);
            // The id combines both numbers: animation 2, joint 5 reads "KeyF" 1205. Ids stay
            // distinct only while joint numbers are below 100.
            SkeletonResource keyF(FOUR_CC("KeyF"), int16_t(1000 + 100 * j + k), kKeyFSize * numKeyframes, __LINE__);
            uint8_t* p = keyF.Bytes();
            // Each record has two longs, then three floats each for position, rotation and scale,
            // starting at offsets 8, 20 and 32.
            ByteswapStructs(">2l9f", kKeyFSize, numKeyframes, p);
            for (int n = 0; n < numKeyframes; n++, p += kKeyFSize) {
                JointKeyframe& key = joint.Keyframes[j][n];
                key.tick = ReadS32(p);
                key.accelerationMode = ReadS32(p + 4);
                key.coord = {ReadF32(p + 8), ReadF32(p + 12), ReadF32(p + 16)};
                key.rotation = {ReadF32(p + 20), ReadF32(p + 24), ReadF32(p + 28)};
                key.scale = {ReadF32(p + 32), ReadF32(p + 36), ReadF32(p + 40)};
            }
        }
    }
}

}  // namespace

const char* GetSkeletonName(int16_t skeletonType)
{
    // An unknown type yields null, which LoadSkeletonFile turns into a fatal alert.
    if (skeletonType < 0 || skeletonType >= MAX_SKELETON_TYPES)
        return nullptr;
    return kSkeletonNames[skeletonType];
}

const char* GetSkeletonModelName(int16_t skeletonType)
{
    // Only the model is exchanged. The bones and "RelP" still come from the ordinary skeleton
    // file, so this model must decompose into the same number of points.
    if (skeletonType == SKELETON_TYPE_DEINON && gGamePrefs.dentistAlive)
        return "DeinonTeethFix";
    return GetSkeletonName(skeletonType);
}

void DecomposeATriMesh(SkeletonDefinition* skeleton, TQ3TriMeshData* triMeshData)
{
    const int n = skeleton->numDecomposedTriMeshes;
    GAME_ASSERT(n < MAX_DECOMPOSED_TRIMESHES);
    GAME_ASSERT(triMeshData);
    // Borrowed: the mesh belongs to the reference model, and only the array of pointers is the
    // definition's own.
    skeleton->decomposedTriMeshPtrs[n] = triMeshData;

    if (triMeshData->numPoints > 0 && !triMeshData->vertexNormals)
        RefuseSkeletonFile("mesh %d of the reference model has no vertex normals", n);

    DecomposedPoint* points = skeleton->decomposedPointList;
    TQ3Vector3D* normals = skeleton->decomposedNormalsList;

    for (int j = 0; j < triMeshData->numPoints; j++) {
        const TQ3Point3D& pt = triMeshData->points[j];

        // The first distinct position within tolerance on every axis, in discovery order.
        int pointNum = 0;
        // Compares with the position first stored, never with an average, so groups do not drift.
        // With x at 0, 0.0008 and 0.0016, the second joins the first, but the third is 0.0016 away
        // and starts a new entry.
        for (; pointNum < skeleton->numDecomposedPoints; pointNum++) {
            const TQ3Point3D& q = points[pointNum].position;
            if (std::fabs(pt.x - q.x) < kPointMatchTolerance && std::fabs(pt.y - q.y) < kPointMatchTolerance &&
                std::fabs(pt.z - q.z) < kPointMatchTolerance)
                break;
        }
        int refNum;
        // The search ran to the end, so this position is new and takes the next number.
        if (pointNum == skeleton->numDecomposedPoints) {
            GAME_ASSERT(pointNum < MAX_DECOMPOSED_POINTS);
            points[pointNum].position = pt;
            points[pointNum].refCount = 0;
            skeleton->numDecomposedPoints++;
        }
        DecomposedPoint& dp = points[pointNum];
        refNum = dp.refCount;
        // Checked before writing, as each entry has room for MAX_POINT_REFS vertices.
        GAME_ASSERT(refNum < MAX_POINT_REFS);
        dp.meshIndex[refNum] = uint8_t(n);
        dp.pointIndex[refNum] = int16_t(j);
        dp.refCount++;

        // A reference, so the normal is normalized in the mesh itself as well as for the
        // comparison below.
        TQ3Vector3D& normal = triMeshData->vertexNormals[j];
        // Taken before any component changes: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        normal.x /= length + kNormalLengthBias;
        normal.y /= length + kNormalLengthBias;
        normal.z /= length + kNormalLengthBias;

        int i = 0;
        for (; i < skeleton->numDecomposedNormals; i++) {
            if (std::fabs(normal.x - normals[i].x) < kNormalMatchTolerance &&
                std::fabs(normal.y - normals[i].y) < kNormalMatchTolerance &&
                std::fabs(normal.z - normals[i].z) < kNormalMatchTolerance)
                break;
        }
        if (i == skeleton->numDecomposedNormals) {
            GAME_ASSERT(i < MAX_DECOMPOSED_NORMALS);
            normals[i] = normal;
            skeleton->numDecomposedNormals++;
        }
        // The normal is recorded per vertex and not per position, so vertices that meet at one
        // point can keep different normals, as at the corner of a cube.
        dp.normalIndex[refNum] = int16_t(i);
    }

    skeleton->numDecomposedTriMeshes++;
}

void CreateSkeletonFromBones(SkeletonDefinition* skeleton)
{
    const int numBones = skeleton->NumBones;
    if (numBones == 0)
        DoFatalAlert("PrimeBoneData: # = 0??");

    // Tests every pair of joints, so children are listed in ascending order. Parents {-1, 0, 0, 1}
    // give joint 0 the children 1 and 2, and joint 1 the child 3. A root matches no i and becomes
    // nobody's child.
    for (int i = 0; i < numBones; i++) {
        skeleton->ChildCount[i] = 0;
        for (int j = 0; j < numBones; j++) {
            if (skeleton->Bones[j].parentBone != i)
                continue;
            if (skeleton->ChildCount[i] >= MAX_CHILDREN)
                DoFatalAlert("CreateSkeletonFromBones: MAX_CHILDREN exceeded!");
            skeleton->ChildJoints[i][skeleton->ChildCount[i]++] = uint8_t(j);
        }
    }
}

// Returns a new definition that the caller owns and releases with FreeSkeletonDefinition. It opens
// the resource file, reads everything through it, links the joints and closes it again.
SkeletonDefinition* LoadSkeletonFile(int16_t skeletonType)
{
    const char* name = GetSkeletonName(skeletonType);
    if (!name)
        DoFatalAlert("LoadSkeleton: Unknown skeletonType!");

    char pathBuf[256];
    FSSpec fsSpec, the3DMFSpec;
    std::snprintf(pathBuf, sizeof pathBuf, ":Skeletons:%s.skeleton", name);
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, pathBuf, &fsSpec);
    std::snprintf(pathBuf, sizeof pathBuf, ":Skeletons:%s.3dmf", GetSkeletonModelName(skeletonType));
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, pathBuf, &the3DMFSpec);
    // Must be set before reading starts, because RefuseSkeletonFile puts it into its messages.
    std::snprintf(gLoadingFileName, sizeof gLoadingFileName, "%s.skeleton", name);

    const int16_t fRefNum = FSpOpenResFile(&fsSpec, fsRdPerm);
    if (fRefNum == -1) {
        char errText[256];
        NumToString(ResError(), errText);
        DoFatalAlert2("Error opening Skel Rez file", errText);
    }
    // Makes this file the current one, so the GetResource calls that follow look here first.
    UseResFile(fRefNum);
    if (ResError() != noErr) {
        // This lies outside the try block below, so the file is closed by hand before the
        // assertion.
        CloseResFile(fRefNum);
        DoAssert("noErr == ResError()", __func__, __LINE__);
    }

    // The zero fill matters: FreeSkeletonDefinition takes a null pointer to mean that the part was
    // never built.
    auto* skeleton = reinterpret_cast<SkeletonDefinition*>(NewPtrClear(sizeof(SkeletonDefinition)));
    GAME_ASSERT(skeleton);

    // A refused or broken file unwinds from here: release what was read so far.
    try {
        ReadDataFromSkeletonFile(skeleton, &the3DMFSpec);
        CreateSkeletonFromBones(skeleton);
    } catch (...) {
        // By now unwinding has destroyed the SkeletonResource objects, so their handles were
        // released while the file was still open.
        CloseResFile(fRefNum);
        FreeSkeletonDefinition(skeleton);
        throw;
    }

    CloseResFile(fRefNum);
    return skeleton;
}
