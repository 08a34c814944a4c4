// Reader of the binary 3DMF subset used by the game's models: containers and groups,
// triangle meshes with vertex attribute arrays, materials and texture shaders with
// their images, reached directly or through the table of contents.
#include "toolbox/Q3MetaFile.h"

#include "toolbox/BigEndianIO.h"
#include "toolbox/MemStream.h"
#include "toolbox/Q3Cookies.h"

#include <algorithm>
#include <climits>
#include <istream>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

constexpr uint32_t kChunk_EOF = 0;
constexpr uint32_t kChunk_3DMF = FOUR_CC("3DMF");
constexpr uint32_t kChunk_cntr = FOUR_CC("cntr");
constexpr uint32_t kChunk_bgng = FOUR_CC("bgng");
constexpr uint32_t kChunk_endg = FOUR_CC("endg");
constexpr uint32_t kChunk_tmsh = FOUR_CC("tmsh");
constexpr uint32_t kChunk_atar = FOUR_CC("atar");
constexpr uint32_t kChunk_attr = FOUR_CC("attr");
constexpr uint32_t kChunk_kdif = FOUR_CC("kdif");
constexpr uint32_t kChunk_kxpr = FOUR_CC("kxpr");
constexpr uint32_t kChunk_txsu = FOUR_CC("txsu");
constexpr uint32_t kChunk_txmm = FOUR_CC("txmm");
constexpr uint32_t kChunk_txpm = FOUR_CC("txpm");
constexpr uint32_t kChunk_shdr = FOUR_CC("shdr");
constexpr uint32_t kChunk_rfrn = FOUR_CC("rfrn");
constexpr uint32_t kChunk_toc = FOUR_CC("toc ");

// Type, length, two 16-bit versions, flags and the 64-bit table of contents offset: 4 + 4 + 2 + 2
// + 4 + 8. The length field inside the header counts only the last 16.
constexpr uint64_t kFileHeaderSize = 24;
// A mesh without triangles or points still has six 32-bit counts and a 28-byte bounding box: 24 +
// 28.
constexpr uint32_t kMinTriMeshSize = 52;
// The five 32-bit fields in front of the array data.
constexpr uint32_t kMinAttributeArraySize = 20;

// Types up to the maximum that have no name here pass the range check in Parse_atar but are then
// refused as unsupported.
enum : uint32_t {
    kAttributeSurfaceUV = 1,
    kAttributeShadingUV = 2,
    kAttributeNormal = 3,
    kAttributeDiffuseColor = 5,
    kAttributeTypeMax = 12,
};

enum : uint32_t {
    kArrayTriangles = 0,
    kArrayEdges = 1,
    kArrayVertices = 2,
};

// Containers, groups and references nest through recursion; real models nest a
// handful of levels, and the cap keeps a hostile file from exhausting the stack.
constexpr int kMaxChunkNesting = 256;

// References can make the reader visit the same bytes again. Capping the bytes read
// at a multiple of the file's size keeps a small hostile file from expanding
// without end while leaving room for any sensible sharing.
constexpr uint64_t kReadExpansionFactor = 16;
// A flat share on top of the multiple, so tiny files have room as well: a 1000-byte file may read
// 1048576 + 16000 bytes.
constexpr uint64_t kReadAllowanceBase = 1 << 20;

[[noreturn]] void Fail(const char* message)
{
    throw std::runtime_error(message);
}

[[noreturn]] void FailPastEnd()
{
    throw std::out_of_range("Read past end of stream!");
}

// State of one pass over a file. Chunks carry no link to the mesh or shader they describe, so
// ReadChunk and its helpers pass that context along through currentMesh, depth and the newest
// entries of the metafile's lists. The metafile belongs to the caller, which also releases it when
// parsing throws.
struct Q3MetaFileParser {
    Q3MetaFileParser(std::istream& input, TQ3MetaFile* target) : stream(input), reader(input), metaFile(target) {}

    std::istream& stream;
    Mirel::BigEndianReader reader;
    TQ3MetaFile* metaFile;
    uint64_t fileLength = 0;
    // Containers and groups now open; 1 means directly inside the outer container.
    int depth = 0;
    // ReadChunk calls now active, including those entered through references, which do not change
    // depth.
    int nesting = 0;
    // Counts what Read and ReadArray consume; skipped bytes are not included.
    uint64_t bytesRead = 0;
    uint64_t readAllowance = 0;
    // The mesh that attribute, colour and texture chunks apply to. Set by Parse_tmsh, cleared
    // whenever a container or group closes; not owning.
    TQ3TriMeshData* currentMesh = nullptr;
    // Reference number to file offset, filled from the table of contents before any chunk is read.
    std::map<uint32_t, uint64_t> referenceTOC;
    std::map<uint64_t, int> knownTextures;  // file offset of a "txsu" chunk -> texture index

    void Parse();

private:
    template <typename T>
    T Read()
    {
        bytesRead += sizeof(T);
        return reader.Read<T>();
    }

    // count big-endian items of sizeof(T) bytes, converted in place.
    template <typename T>
    void ReadArray(T* destination, size_t itemBytes, size_t count)
    {
        size_t byteCount = itemBytes * count;
        bytesRead += byteCount;
        reader.Read(destination, byteCount);
        ByteswapItems(reinterpret_cast<uint8_t*>(destination), itemBytes, byteCount / itemBytes);
    }

    static void ByteswapItems(uint8_t* bytes, size_t itemBytes, size_t count)
    {
        // Single bytes have no order to convert.
        if (itemBytes < 2)
            return;
        // Reversal is unconditional, so it relies on a little-endian host: the bytes 3F 80 00 00
        // become 00 00 80 3F, which is 1.0f there.
        for (size_t i = 0; i < count; i++, bytes += itemBytes)
            std::reverse(bytes, bytes + itemBytes);
    }

    float ReadFloat() { return Read<float>(); }

    // Fails before a large allocation whose data the file cannot hold.
    void RequireBytes(uint64_t byteCount)
    {
        // Compared by subtraction once position is known to be inside the file, so a huge
        // byteCount cannot wrap the sum.
        uint64_t position = reader.Tell();
        if (position > fileLength || fileLength - position < byteCount)
            FailPastEnd();
        if (bytesRead + byteCount > readAllowance)
            Fail("3DMF parser: references expand beyond the file's size");
    }

    // Seeks stay inside the file: a target past its end can only lead to a read past
    // the end, and some stream buffers misbehave when asked to seek far outside.
    void SeekTo(uint64_t position)
    {
        // The end itself is allowed, since a read from there fails on its own.
        if (position > fileLength)
            FailPastEnd();
        reader.Goto(position);
    }

    void SkipBytes(uint64_t byteCount)
    {
        uint64_t position = reader.Tell();
        if (position > fileLength || byteCount > fileLength - position)
            FailPastEnd();
        // The cast cannot go negative: byteCount is at most fileLength, which came from a
        // non-negative stream offset.
        reader.Skip(int64_t(byteCount));
    }

    void ReadHeader();
    void ReadTOC(uint64_t tocOffset);
    uint32_t ReadChunk();
    void BeginGroup();
    void EndGroup();
    TQ3MeshList& LastGroup();
    void Parse_tmsh(uint32_t chunkSize);
    void Parse_atar(uint32_t chunkSize);
    void Parse_txsu(uint64_t chunkOffset, uint32_t chunkSize);
    void ParsePixmap(uint32_t chunkType, uint32_t chunkSize, TQ3TextureShader& shader);
    TQ3TextureShader& LastTextureShader();
};

// Measures the stream, reads the header and table of contents, then reads chunks until the file
// ends. The length must be known first because every seek, skip and allocation check compares
// against it.
void Q3MetaFileParser::Parse()
{
    stream.seekg(0, std::ios::end);
    std::streamoff length = stream.tellg();
    if (length < 0)
        Fail("3DMF parser: cannot measure stream");
    fileLength = uint64_t(length);
    readAllowance = kReadAllowanceBase + kReadExpansionFactor * fileLength;
    reader.Goto(0);

    ReadHeader();

    // Chunks must end exactly at the file's last byte; leftover bytes are read as another chunk.
    while (reader.Tell() != fileLength) {
        try {
            ReadChunk();
        } catch (const Q3MetaFile_EarlyEOFException&) {
            // An end-of-data chunk may sit deep inside open groups. The exception leaves them
            // without EndGroup, so depth is stale and parsing stops here instead of going on. The
            // texture check below still runs on what was read.
            break;
        }
    }

    // Drawing a textured mesh hands its texture coordinates to OpenGL; without them
    // it would read through a null array.
    for (int32_t i = 0; i < metaFile->numMeshes; i++) {
        // Checked only now because a mesh's texture coordinates may come after the shader that set
        // its textureIndex.
        const TQ3TriMeshData* mesh = metaFile->meshes[i];
        if (mesh->textureIndex >= 0 && !mesh->vertexUVs)
            Fail("3DMF parser: textured mesh without texture coordinates");
    }
}

void Q3MetaFileParser::ReadHeader()
{
    if (Read<uint32_t>() != kChunk_3DMF)
        Fail("Not a 3DMF file");
    if (Read<uint32_t>() != 16)
        Fail("Bad header length");
    uint16_t majorVersion = Read<uint16_t>();
    uint16_t minorVersion = Read<uint16_t>();
    if (majorVersion != 1 || (minorVersion != 5 && minorVersion != 6))
        Fail("Unsupported 3DMF version");
    if (Read<uint32_t>() != 0)
        Fail("Database or Stream aren't supported");
    uint64_t tocOffset = Read<uint64_t>();

    // A zero offset means there is no table, and any reference chunk then fails its lookup.
    if (tocOffset != 0) {
        ReadTOC(tocOffset);
        // ReadTOC leaves the stream behind the table, so return to the first chunk after the
        // header.
        SeekTo(kFileHeaderSize);
    }
}

// Fields must be read in file order even when their values are dropped, since each read is what
// moves the stream to the next one.
void Q3MetaFileParser::ReadTOC(uint64_t tocOffset)
{
    SeekTo(tocOffset);
    if (Read<uint32_t>() != kChunk_toc)
        Fail("Expecting toc magic here");
    Read<uint32_t>();  // chunk size
    Read<uint64_t>();  // next table of contents: never followed
    Read<uint32_t>();  // reference seed
    Read<uint32_t>();  // type seed
    if (Read<uint32_t>() != 1)
        Fail("only QD3D 1.5 3DMF TOCs are recognized");
    // Each entry is a 4-byte reference number, an 8-byte location and a 4-byte type, matching the
    // reads in the loop.
    if (Read<uint32_t>() != 16)
        Fail("incorrect tocEntrySize");
    uint32_t entryCount = Read<uint32_t>();
    for (uint32_t i = 0; i < entryCount; i++) {
        uint32_t referenceNumber = Read<uint32_t>();
        uint64_t location = Read<uint64_t>();
        Read<uint32_t>();  // object type
        // If a reference number is listed twice, the later entry wins.
        referenceTOC[referenceNumber] = location;
    }
}

// A mesh can turn up before any model group was opened, for instance directly in the outer
// container; a group is made for it then. The result points into the group array, so fetch it
// again after anything is appended there.
TQ3MeshList& Q3MetaFileParser::LastGroup()
{
    if (metaFile->numTopLevelGroups == 0)
        __Q3AppendToArray(metaFile->topLevelGroups, metaFile->numTopLevelGroups, kQ3CookieGroupList);
    return metaFile->topLevelGroups[metaFile->numTopLevelGroups - 1];
}

// The outer container at depth 0 adds no group, and neither does anything below depth 1, whose
// meshes join the newest group. An outer container holding A and B, with a further container
// inside B, gives two groups.
void Q3MetaFileParser::BeginGroup()
{
    // Inside the one outer container, each container or group is one model.
    if (depth == 1)
        __Q3AppendToArray(metaFile->topLevelGroups, metaFile->numTopLevelGroups, kQ3CookieGroupList);
    depth++;
}

// Clearing currentMesh lets the next group bring its own mesh. Closing an inner container clears
// it too, so a mesh's attribute arrays must come before any nested container ends.
void Q3MetaFileParser::EndGroup()
{
    depth--;
    currentMesh = nullptr;
}

// Image and shdr chunks do not say which shader they belong to, so they go to the newest entry in
// the list.
TQ3TextureShader& Q3MetaFileParser::LastTextureShader()
{
    if (metaFile->numTextures == 0)
        Fail("txmm/txpm: no txsu opened");
    return metaFile->textures[metaFile->numTextures - 1];
}

// Reads the chunk at the current position together with everything nested in it, and returns its
// type so the bgng loop can recognise endg. A reference returns its own type, not that of its
// target, so an endg reached through one does not close a group.
uint32_t Q3MetaFileParser::ReadChunk()
{
    if (depth < 0)
        Fail("depth underflow");
    if (nesting >= kMaxChunkNesting)
        Fail("3DMF parser: chunks nested too deeply");
    // Each chunk header adds 8 bytes to the count, so even empty chunks visited over and over
    // through references reach this limit.
    if (bytesRead > readAllowance)
        Fail("3DMF parser: references expand beyond the file's size");

    // The destructor lowers the level on every way out, by return or by exception.
    struct NestingGuard {
        int& level;
        explicit NestingGuard(int& l) : level(l) { level++; }
        ~NestingGuard() { level--; }
    } guard(nesting);

    // Taken before the header is read: container ends are computed from it, and it identifies a
    // texture shader.
    const uint64_t chunkOffset = reader.Tell();
    const uint32_t chunkType = Read<uint32_t>();
    const uint32_t chunkSize = Read<uint32_t>();

    switch (chunkType) {
    case kChunk_EOF:
        throw Q3MetaFile_EarlyEOFException();

    case kChunk_cntr: {
        // chunkSize leaves out the 8 bytes of type and size, so a container at offset 24 with size
        // 100 ends at 132. The children must finish exactly there, because the loop tests for
        // equality. The sum is 64-bit and cannot wrap.
        const uint64_t end = chunkOffset + 8 + chunkSize;
        BeginGroup();
        while (reader.Tell() != end)
            ReadChunk();
        EndGroup();
        break;
    }

    case kChunk_bgng:
        BeginGroup();
        SkipBytes(chunkSize);  // the group object itself carries nothing we use
        while (ReadChunk() != kChunk_endg) {
        }
        EndGroup();
        break;

    // Nothing to do but check the size; the returned type is what ends the bgng loop.
    case kChunk_endg:
        if (chunkSize != 0)
            Fail("illegal endg size");
        break;

    // Since only EndGroup clears currentMesh, a second mesh in the same group is refused.
    case kChunk_tmsh:
        if (currentMesh)
            Fail("nested meshes not supported");
        Parse_tmsh(chunkSize);
        if (!currentMesh)
            Fail("currentMesh wasn't get set by Parse_tmsh?");
        break;

    case kChunk_atar:
        Parse_atar(chunkSize);
        break;

    case kChunk_attr:
        if (chunkSize != 0)
            Fail("illegal attr size");
        break;

    case kChunk_kdif:
        if (chunkSize != 12)
            Fail("illegal kdif size");
        if (!currentMesh)
            Fail("stray kdif");
        // Only red, green and blue are set; alpha comes from kxpr.
        currentMesh->diffuseColor.r = ReadFloat();
        currentMesh->diffuseColor.g = ReadFloat();
        currentMesh->diffuseColor.b = ReadFloat();
        break;

    case kChunk_kxpr: {
        if (chunkSize != 12)
            Fail("illegal kxpr size");
        if (!currentMesh)
            Fail("stray kxpr");
        float r = ReadFloat(), g = ReadFloat(), b = ReadFloat();
        // Three components are folded into one alpha, which works only if they agree: 0.5, 0.5,
        // 0.5 gives alpha 0.5, while 0.5, 0.5, 0.4 is refused.
        if (r != g || g != b)
            Fail("kxpr: expecting all components to be equal");
        currentMesh->diffuseColor.a = r;
        break;
    }

    case kChunk_txsu:
        Parse_txsu(chunkOffset, chunkSize);
        break;

    case kChunk_txmm:
    case kChunk_txpm: {
        TQ3TextureShader& shader = LastTextureShader();
        if (shader.pixmap)
            SkipBytes(chunkSize);  // a shared shader read again through a reference
        else
            ParsePixmap(chunkType, chunkSize, shader);
        break;
    }

    case kChunk_shdr: {
        if (chunkSize != 8)
            Fail("illegal shdr size");
        TQ3TextureShader& shader = LastTextureShader();
        shader.boundaryU = Read<uint32_t>();
        shader.boundaryV = Read<uint32_t>();
        break;
    }

    case kChunk_rfrn: {
        if (chunkSize != 4)
            Fail("illegal rfrn size");
        uint32_t referenceNumber = Read<uint32_t>();
        // Created after the reference number is read, so the position restored on leaving this
        // case is the end of the rfrn chunk.
        Mirel::StreamPosGuard returnHere(stream);
        // at() throws for a number missing from the table, where operator[] would quietly add
        // offset 0.
        SeekTo(referenceTOC.at(referenceNumber));
        // The target is handled as if it stood here: a mesh joins the current group and a shader
        // attaches to the current mesh. Cycles end at the nesting cap.
        ReadChunk();
        break;
    }

    // Met again in file order; ReadHeader has already loaded the table it needs.
    case kChunk_toc:
        SkipBytes(chunkSize);
        break;

    default:
        // Unknown types are refused rather than skipped, so a new chunk type needs a case here.
        Fail("unrecognized 3DMF chunk");
    }

    return chunkType;
}

// Registers a texture shader and ties it to the current mesh, if there is one. The chunk itself is
// empty; the image and boundary words arrive in later chunks.
void Q3MetaFileParser::Parse_txsu(uint64_t chunkOffset, uint32_t chunkSize)
{
    if (chunkSize != 0)
        Fail("illegal txsu size");

    int textureIndex;
    // The file offset identifies the shader. Two meshes that reference the same txsu chunk get the
    // same index, and the list grows only once.
    auto known = knownTextures.find(chunkOffset);
    if (known != knownTextures.end()) {
        textureIndex = known->second;
    } else {
        textureIndex = metaFile->numTextures;
        TQ3TextureShader* shader =
            __Q3AppendToArray(metaFile->textures, metaFile->numTextures, kQ3CookieTextureList);
        *shader = {nullptr, 0, 0};
        knownTextures[chunkOffset] = textureIndex;
    }

    // Outside a mesh the shader is only registered. Inside one, the index and the pending mode are
    // set together, and a second texture on the same mesh is refused.
    if (currentMesh) {
        if (currentMesh->textureIndex >= 0)
            Fail("txmm: current mesh already has a texture");
        if (currentMesh->texturingMode != kQ3TexturingMode_Off)
            Fail("txmm: current mesh already has a texturing mode");
        currentMesh->textureIndex = textureIndex;
        currentMesh->texturingMode = kQ3TexturingMode_Pending;
    }
}

// Builds a mesh from counts, triangle indices, points and bounding box, in that file order, and
// makes it current for the chunks that follow.
void Q3MetaFileParser::Parse_tmsh(uint32_t chunkSize)
{
    if (chunkSize < kMinTriMeshSize)
        Fail("Illegal tmsh size");
    if (currentMesh)
        Fail("current mesh already set");

    const uint32_t numTriangles = Read<uint32_t>();
    Read<uint32_t>();  // triangle attribute types
    const uint32_t numEdges = Read<uint32_t>();
    const uint32_t numEdgeAttributeTypes = Read<uint32_t>();
    const uint32_t numPoints = Read<uint32_t>();
    Read<uint32_t>();  // vertex attribute types

    if (numEdges != 0)
        Fail("edges are not supported");
    if (numEdgeAttributeTypes != 0)
        Fail("edge attributes are not supported");
    if (numPoints > 65535)
        Fail("Meshes exceeding 65535 vertices are not supported");

    // Make sure the file holds the triangles, points and bounding box before
    // allocating room for them.
    const size_t indexBytes = numPoints <= 255 ? 1 : 2;
    // Meshes of up to 255 points store one byte per index. With 12 triangles over 8 points this
    // asks for 36 + 96 + 28 = 160 bytes; the 28 are six floats and a flag. The products are
    // 64-bit, so large counts cannot wrap.
    RequireBytes(uint64_t(numTriangles) * 3 * indexBytes + uint64_t(numPoints) * sizeof(TQ3Point3D) + 28);
    // The count is passed on as an int and would turn negative above this.
    if (numTriangles > INT32_MAX)
        FailPastEnd();

    // No optional arrays are requested; Parse_atar allocates each one when its data arrives and
    // takes a non-null pointer to mean a duplicate.
    TQ3TriMeshData* mesh = Q3TriMeshData_New(int(numTriangles), int(numPoints), 0);
    // Owned by the metafile from here on, so a failure below releases it with the rest.
    *__Q3AppendToArray(metaFile->meshes, metaFile->numMeshes, kQ3CookieMeshList) = mesh;
    TQ3MeshList& group = LastGroup();
    *__Q3AppendToArray(group.meshes, group.numMeshes, kQ3CookieGroupMeshes) = mesh;
    currentMesh = mesh;

    // The triangles are filled as one flat run of 16-bit indices, three per triangle.
    auto* indices = reinterpret_cast<uint16_t*>(mesh->triangles);
    const size_t indexCount = size_t(numTriangles) * 3;
    if (indexBytes == 2) {
        ReadArray(indices, 2, indexCount);
    } else {
        // Widen in place from the back so no byte is overwritten before it is read.
        auto* narrow = reinterpret_cast<uint8_t*>(indices);
        ReadArray(narrow, 1, indexCount);
        // Index 5 is read from byte 5 and written to bytes 10 and 11, leaving bytes 0 to 4 intact
        // for the steps still to come.
        for (size_t i = indexCount; i-- > 0;)
            indices[i] = narrow[i];
    }
    // Later code indexes the point and attribute arrays with these values. A mesh without points
    // passes only if it has no triangles either.
    for (size_t i = 0; i < indexCount; i++) {
        if (indices[i] >= numPoints)
            Fail("3DMF parser: vertex index out of range");
    }

    ReadArray(reinterpret_cast<float*>(mesh->points), sizeof(float), size_t(numPoints) * 3);

    mesh->bBox.min.x = ReadFloat();
    mesh->bBox.min.y = ReadFloat();
    mesh->bBox.min.z = ReadFloat();
    mesh->bBox.max.x = ReadFloat();
    mesh->bBox.max.y = ReadFloat();
    mesh->bBox.max.z = ReadFloat();
    mesh->bBox.isEmpty = Read<uint32_t>() != 0 ? 1 : 0;
}

// Reads one attribute array into the current mesh. The amount of data follows from the mesh's own
// counts, not from chunkSize, so tmsh has to come first.
void Q3MetaFileParser::Parse_atar(uint32_t chunkSize)
{
    if (chunkSize < kMinAttributeArraySize)
        Fail("Illegal atar size");
    if (!currentMesh)
        Fail("no current mesh");

    const uint32_t attributeType = Read<uint32_t>();
    const uint32_t reserved = Read<uint32_t>();
    const uint32_t positionOfArray = Read<uint32_t>();
    const uint32_t positionInArray = Read<uint32_t>();
    const uint32_t useFlag = Read<uint32_t>();

    if (reserved != 0)
        Fail("expected zero here");
    if (attributeType < 1 || attributeType > kAttributeTypeMax)
        Fail("illegal attribute type");
    if (positionOfArray > kArrayVertices)
        Fail("illegal position of array");
    if (useFlag > 1)
        Fail("unrecognized attribute use flag");
    if (positionOfArray == kArrayEdges)
        Fail("only face or vertex attributes are supported");

    TQ3TriMeshData* mesh = currentMesh;
    const int numPoints = mesh->numPoints;

    // Checked before the switch, whose cases all size their arrays by points.
    if (positionOfArray == kArrayTriangles) {
        if (attributeType != kAttributeNormal)
            Fail("unsupported combo");
        // Three floats per triangle, passed over so the stream ends up at the next chunk.
        SkipBytes(uint64_t(mesh->numTriangles) * 12);  // face normals are not kept
        return;
    }

    switch (attributeType) {
    case kAttributeSurfaceUV:
    case kAttributeShadingUV:
        // Both kinds of texture coordinates share this one array, so a mesh may carry only one of
        // them.
        if (mesh->vertexUVs)
            Fail("current mesh already had a vertex UV array");
        mesh->vertexUVs = static_cast<TQ3Param2D*>(__Q3Alloc(size_t(numPoints) * sizeof(TQ3Param2D), kQ3CookieUVs));
        ReadArray(reinterpret_cast<float*>(mesh->vertexUVs), sizeof(float), size_t(numPoints) * 2);
        // 3DMF's v grows upward; the game's textures start at the top row.
        for (int i = 0; i < numPoints; i++)
            mesh->vertexUVs[i].v = 1.0f - mesh->vertexUVs[i].v;
        break;

    case kAttributeNormal:
        if (positionInArray != 0)
            Fail("PIA must be 0 for normals");
        if (mesh->vertexNormals)
            Fail("current mesh already had a vertex normal array");
        // Stored in the mesh before the data is read, so a failed read leaves the block where
        // disposal finds it.
        mesh->vertexNormals =
            static_cast<TQ3Vector3D*>(__Q3Alloc(size_t(numPoints) * sizeof(TQ3Vector3D), kQ3CookieNormals));
        mesh->hasVertexNormals = true;
        ReadArray(reinterpret_cast<float*>(mesh->vertexNormals), sizeof(float), size_t(numPoints) * 3);
        break;

    case kAttributeDiffuseColor:
        if (mesh->vertexColors)
            Fail("current mesh already had a vertex color array");
        mesh->vertexColors =
            static_cast<TQ3ColorRGBA*>(__Q3Alloc(size_t(numPoints) * sizeof(TQ3ColorRGBA), kQ3CookieColors));
        mesh->hasVertexColors = true;
        // The file holds three floats per colour and the mesh four, so the array cannot be read in
        // one block; alpha is filled in as opaque.
        for (int i = 0; i < numPoints; i++) {
            TQ3ColorRGBA& color = mesh->vertexColors[i];
            color.r = ReadFloat();
            color.g = ReadFloat();
            color.b = ReadFloat();
            color.a = 1.0f;
        }
        break;

    default:
        Fail("unsupported combo");
    }
}

// Reads the image of a txmm or txpm chunk into a new pixmap. Whatever the file's layout, the
// stored result has rows without padding and little-endian pixels.
void Q3MetaFileParser::ParsePixmap(uint32_t chunkType, uint32_t chunkSize, TQ3TextureShader& shader)
{
    uint32_t headerSize;
    if (chunkType == kChunk_txmm)
        headerSize = 32;
    else if (chunkType == kChunk_txpm)
        headerSize = 28;
    else
        Fail("ParsePixmap: Illegal chunkType");

    if (chunkSize < headerSize)
        Fail("incorrect chunk header size");

    uint32_t width, height, rowBytes, pixelType, bitOrder, byteOrder;
    // The two headers hold much the same fields in a different order, eight words for txmm and
    // seven for txpm.
    if (chunkType == kChunk_txmm) {
        uint32_t useMipmapping = Read<uint32_t>();
        pixelType = Read<uint32_t>();
        bitOrder = Read<uint32_t>();
        byteOrder = Read<uint32_t>();
        width = Read<uint32_t>();
        height = Read<uint32_t>();
        rowBytes = Read<uint32_t>();
        uint32_t offset = Read<uint32_t>();
        if (useMipmapping != 0)
            Fail("mipmapping not supported");
        if (offset != 0)
            Fail("unsupported texture offset");
    } else {
        width = Read<uint32_t>();
        height = Read<uint32_t>();
        rowBytes = Read<uint32_t>();
        Read<uint32_t>();  // pixel size: implied by the pixel type
        pixelType = Read<uint32_t>();
        bitOrder = Read<uint32_t>();
        byteOrder = Read<uint32_t>();
    }

    const uint64_t imageBytes = uint64_t(rowBytes) * height;
    // Image data is padded to a multiple of 4. Three rows of 6 bytes make 18, padded to 20, so a
    // txpm chunk must be 28 + 20 = 48 bytes.
    const uint64_t paddedImageBytes = (imageBytes + 3) & ~uint64_t(3);
    if (uint64_t(chunkSize) != headerSize + paddedImageBytes)
        Fail("incorrect chunk size");
    if (bitOrder != 0)
        Fail("unsupported bit order");

    uint32_t bytesPerPixel;
    if (pixelType == kQ3PixelTypeRGB16 || pixelType == kQ3PixelTypeARGB16)
        bytesPerPixel = 2;
    else if (pixelType == kQ3PixelTypeRGB32 || pixelType == kQ3PixelTypeARGB32)
        bytesPerPixel = 4;
    else
        Fail("unrecognized pixel type");

    // A row shorter than its pixels would make the image larger than the chunk.
    const uint64_t packedRowBytes = uint64_t(width) * bytesPerPixel;
    if (packedRowBytes > rowBytes)
        Fail("ParsePixmap: rowBytes too small for width");
    // The image size is known to match the chunk by now; this makes sure the file really holds it
    // before memory is allocated.
    RequireBytes(paddedImageBytes);

    auto* pixmap = static_cast<TQ3Pixmap*>(__Q3Alloc(sizeof(TQ3Pixmap), kQ3CookiePixmap));
    shader.pixmap = pixmap;  // owned by the metafile from here on
    pixmap->width = width;
    pixmap->height = height;
    // The file's row padding is dropped. A row of 5 two-byte pixels stored in 12 bytes is kept as
    // 10.
    pixmap->rowBytes = uint32_t(packedRowBytes);
    pixmap->pixelSize = 8 * bytesPerPixel;
    pixmap->pixelType = pixelType;
    pixmap->bitOrder = 0;
    pixmap->byteOrder = byteOrder;
    pixmap->image = static_cast<uint8_t*>(__Q3Alloc(size_t(packedRowBytes) * height, kQ3CookieImage));

    // Without row padding the whole image is one read; otherwise each row is read and its padding
    // skipped. Items are single bytes here, so nothing is swapped yet.
    if (packedRowBytes == rowBytes) {
        ReadArray(pixmap->image, 1, size_t(imageBytes));
    } else {
        for (uint32_t row = 0; row < height; row++) {
            ReadArray(pixmap->image + size_t(row) * packedRowBytes, 1, size_t(packedRowBytes));
            SkipBytes(rowBytes - packedRowBytes);
        }
    }
    SkipBytes(paddedImageBytes - imageBytes);

    // Swaps whole pixels, 2 or 4 bytes each, unless the file marks them as little-endian already.
    // The field is updated to match the new order.
    if (pixmap->byteOrder != kQ3EndianLittle) {
        ByteswapItems(pixmap->image, bytesPerPixel, size_t(packedRowBytes / bytesPerPixel) * height);
        pixmap->byteOrder = kQ3EndianLittle;
    }

    // Runs last so that it sees packed rows and pixels in their final byte order.
    EdgePadding(pixmap);
}

}  // namespace

// The caller owns the result and releases it with Q3MetaFile_Dispose. An early end of data is
// handled inside Parse and still returns a metafile; other exceptions pass through after the
// cleanup.
TQ3MetaFile* Q3MetaFile_Load3DMF(std::istream& stream)
{
    TQ3MetaFile* metaFile = Q3MetaFile_New();
    try {
        Q3MetaFileParser parser(stream, metaFile);
        parser.Parse();
    } catch (...) {
        // A refused file leaves nothing behind.
        Q3MetaFile_Dispose(metaFile);
        throw;
    }
    return metaFile;
}

// The metafile keeps its own arrays and images, so the buffer is needed only during the call.
TQ3MetaFile* Q3MetaFile_Load3DMF(const void* data, size_t size)
{
    Mirel::memstream stream(static_cast<const char*>(data), size);
    return Q3MetaFile_Load3DMF(stream);
}
