// Writes the starting corpus of every fuzz target with our own writers: small valid
// files of each variant the writers produce, one folder per target.
// Usage: gorvalix_fuzz_seeds <corpus folder>
#include "FuzzSupport.h"

#include "writers/AIFFWriter.h"
#include "writers/AudioEncoders.h"
#include "writers/CinepakEncoder.h"
#include "writers/ContentMesh.h"
#include "writers/QuickTimeWriter.h"
#include "writers/ResourceForkWriter.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"
#include "writers/TerrainWriter.h"
#include "writers/ThreeDMFWriter.h"

#include "frontend/HighScoresTable.h"
#include "frontend/Prefs.h"
#include "toolbox/BigEndianIO.h"
#include "toolbox/Memory.h"
#include "toolbox/SoundFormats.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path gOut;

void Put(const std::string& target, const std::string& name, const std::string& bytes)
{
    // Truncating lets a rerun replace old seeds, but two seeds of one target must not share a
    // name, or the second replaces the first. Binary mode and a counted string keep zero bytes and
    // line ends as they are.
    fs::create_directories(gOut / target);
    std::ofstream(gOut / target / name, std::ios::binary | std::ios::trunc) << bytes;
}

void Put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    Put(target, name, std::string(bytes.begin(), bytes.end()));
}

// --- Model files ---

ThreeDMF::Texture SmallTexture(uint32_t pixelType, ThreeDMF::TextureChunk chunk, uint32_t rowBytes)
{
    ThreeDMF::Texture t;
    t.width = 4;
    t.height = 2;
    t.pixelType = pixelType;
    t.chunk = chunk;
    t.rowBytes = rowBytes;
    // Pixel types 0 and 1 take four bytes a pixel and the others two. Rows are packed here, 8
    // bytes each at two bytes a pixel, even for the caller that passes a rowBytes of 12.
    const uint32_t bpp = pixelType <= 1 ? 4 : 2;
    for (uint32_t i = 0; i < t.width * t.height * bpp; i++)
        t.pixels.push_back(uint8_t(0x80 | (i * 37)));
    return t;
}

void WriteModelSeeds()
{
    ThreeDMF::Mesh box = Content::MakeBox(2, 1, 3);
    ThreeDMF::Mesh tinted = Content::MakeBox(1, 1, 1);
    Content::PaintMesh(tinted, 0.2f, 0.5f, 0.8f);
    tinted.transparency = 0.5f;
    tinted.faceNormals.assign(tinted.triangles.size(), TQ3Vector3D{0, 1, 0});

    ThreeDMF::ModelFile plain;
    // The list takes a copy of box, so the texture index set further down does not reach this
    // file.
    plain.models = {{{box}, ThreeDMF::GroupKind::Container}};
    Put("3dmf", "plain.3dmf", ThreeDMF::Write3DMF(plain));

    ThreeDMF::ModelFile textured;
    box.textureIndex = 0;
    tinted.textureIndex = 1;
    // Copied after box got texture 0, so both models use the same texture, which gives the
    // shareTextures setting below something to act on.
    ThreeDMF::Mesh again = box;
    textured.textures = {SmallTexture(3, ThreeDMF::TextureChunk::Mipmap, 0),
                         SmallTexture(2, ThreeDMF::TextureChunk::Pixmap, 12)};
    textured.models = {{{box, tinted}, ThreeDMF::GroupKind::Container},
                       {{again}, ThreeDMF::GroupKind::BeginEndGroup}};
    Put("3dmf", "shared-textures.3dmf", ThreeDMF::Write3DMF(textured));
    textured.shareTextures = false;
    textured.minorVersion = 5;
    textured.trailingZeros = 8;
    Put("3dmf", "own-textures-v15-eof.3dmf", ThreeDMF::Write3DMF(textured));

    ThreeDMF::ModelFile wide;
    ThreeDMF::Mesh sphere = Content::MakeEllipsoid(1, 1, 1, 24, 12);  // over 255 points: 16-bit indices
    wide.models = {{{sphere}, ThreeDMF::GroupKind::Container}};
    Put("3dmf", "wide-indices.3dmf", ThreeDMF::Write3DMF(wide));

    ThreeDMF::ModelFile rgb32;
    ThreeDMF::Mesh quad = Content::MakeQuadXZ(1, 1);
    quad.textureIndex = 0;
    ThreeDMF::Texture t32 = SmallTexture(1, ThreeDMF::TextureChunk::Pixmap, 0);
    t32.byteOrder = 1;
    t32.hasShaderData = true;
    t32.boundaryU = 1;
    rgb32.textures = {t32};
    rgb32.models = {{{quad}, ThreeDMF::GroupKind::Container}};
    Put("3dmf", "argb32-shader.3dmf", ThreeDMF::Write3DMF(rgb32));
}

// --- Skeletons and resource forks ---

void WriteSkeletonSeeds()
{
    const SkeletonWriter::Skeleton skeleton = Fuzz::SeedSkeleton();
    const Writers::ResourceForkWriter resources = SkeletonWriter::BuildResources(skeleton);
    Put("skeleton", "chain.skeleton.rsrc", resources.BuildAppleDouble());
    Put("resources", "skeleton.rsrc", resources.BuildAppleDouble());
}

std::string BigEndian16(uint16_t v)
{
    // High byte first: 0x1234 gives 0x12, 0x34. The braces build a two-character string, so a zero
    // byte counts like any other.
    return {char(v >> 8), char(v)};
}

std::string BigEndian32(uint32_t v)
{
    return BigEndian16(uint16_t(v >> 16)) + BigEndian16(uint16_t(v));
}

// --- 'snd ' resources ---

std::vector<uint8_t> Samples8(int count)
{
    std::vector<uint8_t> samples;
    // Unsigned samples around 128, between 28 and 228, so the cast never wraps.
    for (int i = 0; i < count; i++)
        samples.push_back(uint8_t(128 + 100 * std::sin(i * 0.3)));
    return samples;
}

std::string SoundHeaderBase(uint32_t lengthOrChannels, uint8_t encode, uint32_t loopStart, uint32_t loopEnd)
{
    // These 22 bytes are common to the three header kinds used here. The rate is 16.16 fixed
    // point, hence 22050 << 16. The second field is the sample count in a standard header and the
    // channel count in the other two. The sum starts with a string, so the two chars are appended
    // as single bytes, not added as numbers.
    return BigEndian32(0) + BigEndian32(lengthOrChannels) + BigEndian32(22050u << 16) + BigEndian32(loopStart) +
           BigEndian32(loopEnd) + char(encode) + char(60);
}

// A format-1 list (one sampled-synth modifier) or a format-2 list whose one command
// points at the header that follows.
std::string SndList(int format, uint16_t command, const std::string& header)
{
    std::string list;
    if (format == 1)
        list = BigEndian16(1) + BigEndian16(1) + BigEndian16(sampledSynth) + BigEndian32(0);
    else
        list = BigEndian16(2) + BigEndian16(0);
    list += BigEndian16(1);
    // The header starts right after the 8-byte command about to be appended: at 12 + 8 = 20 in
    // format 1 and 6 + 8 = 14 in format 2. It has to be worked out before the list grows.
    const uint32_t headerOffset = uint32_t(list.size() + 8);
    list += BigEndian16(command) + BigEndian16(0) + BigEndian32(headerOffset);
    return list + header;
}

std::string Bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

void WriteSndSeeds()
{
    const std::vector<uint8_t> pcm8 = Samples8(48);
    const std::string standard = SoundHeaderBase(uint32_t(pcm8.size()), stdSH, 4, 40) + Bytes(pcm8);
    Put("snd", "format1-standard.snd", SndList(1, dataPointerFlag | bufferCmd, standard));
    Put("snd", "format2-standard.snd", SndList(2, dataPointerFlag | soundCmd, standard));

    // Extended header: 16-bit big-endian stereo frames.
    std::string extended = SoundHeaderBase(2, extSH, 0, 0) + BigEndian32(12) + std::string(22, '\0') +
                           BigEndian16(16) + std::string(14, '\0');
    // Twelve stereo frames make 24 big-endian samples, the last 23000, to agree with the 2
    // channels, 12 frames and 16 bits given in the header.
    for (int i = 0; i < 24; i++)
        extended += BigEndian16(uint16_t(i * 1000));
    Put("snd", "format1-extended16.snd", SndList(1, dataPointerFlag | bufferCmd, extended));

    // Compressed headers: IMA4 (one packet per channel) and MACE 3:1 (format 0).
    std::vector<int16_t> wave(64);
    // 64 samples are exactly one IMA4 packet for one channel, which is the packet count written
    // below.
    for (int i = 0; i < 64; i++)
        wave[size_t(i)] = int16_t(8000 * std::sin(i * 0.2));
    std::string ima = SoundHeaderBase(1, cmpSH, 0, 0) + BigEndian32(1) + std::string(14, '\0') +
                      BigEndian32(FOUR_CC("ima4")) + std::string(20, '\0') + AudioEncoders::EncodeIMA4(wave, 1);
    Put("snd", "format1-ima4.snd", SndList(1, dataPointerFlag | bufferCmd, ima));
    std::string mace = SoundHeaderBase(1, cmpSH, 0, 0) + BigEndian32(8) + std::string(14, '\0') + BigEndian32(0) +
                       std::string(20, '\0') + Bytes(Samples8(16));
    Put("snd", "format2-mace3.snd", SndList(2, dataPointerFlag | bufferCmd, mace));

    // The layer's own in-memory form.
    SoundInfo info{};
    info.nChannels = 1;
    info.nPackets = uint32_t(pcm8.size());
    info.codecBitDepth = 8;
    info.sampleRate = 22050;
    info.compressionType = FOUR_CC("raw ");
    // Borrowed from pcm8, which must live until MakeInternalSnd has run. Raw 8-bit mono has one
    // byte per packet, so the packet count and both lengths are 48.
    info.dataStart = reinterpret_cast<const char*>(pcm8.data());
    info.compressedLength = int32_t(pcm8.size());
    info.decompressedLength = info.compressedLength;
    info.baseNote = 60;
    Handle internal = MakeInternalSnd(info, nullptr);
    Put("snd", "internal.snd", std::string(*internal, size_t(GetHandleSize(internal))));
    DisposeHandle(internal);

    Writers::ResourceForkWriter fork;
    // Covers several shapes of entry: named and unnamed, two of one type, a negative ID and one
    // with no data.
    fork.Add(FOUR_CC("snd "), 128, std::vector<uint8_t>(standard.begin(), standard.end()), "Beep");
    fork.Add(FOUR_CC("STR#"), 1000, Writers::MakeStringList({"one", "two", ""}), "Strings", 0x20);
    fork.Add(FOUR_CC("STR#"), 1001, Writers::MakeStringList({"x"}));
    fork.Add(FOUR_CC("TEXT"), -5, {});
    Put("resources", "mixed.rsrc", fork.BuildAppleDouble());
}

// --- AIFF and AIFF-C ---

void WriteAIFFSeeds()
{
    AIFFWriter::Sound sound;
    for (int i = 0; i < 80; i++)
        sound.samples.push_back(int16_t(12000 * std::sin(i * 0.25)));
    struct Variant {
        const char* name;
        OSType format;
        int16_t channels;
        int16_t bitDepth;
    };
    const Variant variants[] = {
        {"plain16", AIFFWriter::kPlainAIFF, 1, 16}, {"plain8-stereo", AIFFWriter::kPlainAIFF, 2, 8},
        {"none16", FOUR_CC("NONE"), 1, 16},         {"twos8", FOUR_CC("twos"), 1, 8},
        {"sowt-stereo", FOUR_CC("sowt"), 2, 16},    {"ima4", FOUR_CC("ima4"), 1, 16},
        {"ima4-stereo", FOUR_CC("ima4"), 2, 16},    {"ulaw", FOUR_CC("ulaw"), 1, 16},
        {"alaw", FOUR_CC("alaw"), 1, 16},
    };
    for (const Variant& v : variants) {
        // A fresh copy each time, so the format, channels and depth of one variant do not carry
        // over. The 80 samples are the same for all nine.
        AIFFWriter::Sound s = sound;
        s.format = v.format;
        s.channels = v.channels;
        s.bitDepth = v.bitDepth;
        Put("aiff", std::string(v.name) + ".aiff", AIFFWriter::WriteAIFF(s));
    }

    AIFFWriter::Sound looped = sound;
    looped.markers = {{1, 10, "start"}, {2, 70, "end"}};
    AIFFWriter::Instrument instrument;
    // The loop names its ends by marker ID, 1 and 2, so both markers have to exist; they sit at 10
    // and 70, inside the 80 samples.
    instrument.sustainLoop = {1, 1, 2};
    looped.instrument = instrument;
    Put("aiff", "looped.aiff", AIFFWriter::WriteAIFF(looped));

    AIFFWriter::Container mace;
    mace.compressionType = FOUR_CC("MAC3");
    mace.compressionName = "MACE 3-to-1";
    mace.numSampleFrames = 8;
    mace.sampleSize = 8;
    mace.soundData = Bytes(Samples8(16));
    Put("aiff", "mace3.aiff", AIFFWriter::WriteAIFFContainer(mace));
}

// --- Images ---

void WriteTGASeeds()
{
    const int width = 6, height = 4;
    std::vector<uint8_t> argb;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const bool run = y == 1;  // one row of repeats for the run-length packets
            // Alpha changes at x = 3 even in the run row, so with alpha kept that row is two runs
            // of three pixels. The largest colour value is 200, so no cast wraps.
            argb.insert(argb.end(), {uint8_t(x < 3 ? 0xFF : 0x40), uint8_t(run ? 200 : x * 40),
                                     uint8_t(run ? 200 : y * 60), uint8_t(run ? 200 : (x + y) * 20)});
        }
    std::vector<uint8_t> grey;
    for (size_t i = 0; i < argb.size(); i += 4)
        grey.insert(grey.end(), {0xFF, argb[i + 1], argb[i + 1], argb[i + 1]});

    for (uint8_t type : {1, 2, 3, 9, 10, 11}) {
        const bool trueColour = type == 2 || type == 10;
        // Types 2 and 10 are written at three depths, the others at 8 bits only. With both row
        // orders that makes 12 + 8 = 20 files.
        for (uint8_t bpp : trueColour ? std::vector<uint8_t>{16, 24, 32} : std::vector<uint8_t>{8}) {
            for (bool topDown : {false, true}) {
                TGAWriter::Options options{type, bpp, topDown};
                const std::string name =
                    "type" + std::to_string(type) + "-" + std::to_string(bpp) + (topDown ? "-topdown" : "") + ".tga";
                Put("tga", name, TGAWriter::EncodeTGA(width, height, (type == 3 || type == 11) ? grey : argb, options));
            }
        }
    }
}

// --- Preferences folder files ---

void WritePrefsSeeds()
{
    // Fills gGamePrefs, so it must come before the copy. The changes below are made to the copy,
    // and the global keeps its defaults.
    InitDefaultPrefs();
    PrefsType prefs = gGamePrefs;
    // A raw image of the struct, so the seeds follow its layout and have to be written again when
    // PrefsType changes.
    Put("prefs", "defaults.prefs", std::string(reinterpret_cast<const char*>(&prefs), sizeof prefs));
    prefs.antialiasingLevel = 3;
    prefs.difficulty = 1;
    prefs.keys[0].key[1] = 44;
    Put("prefs", "changed.prefs", std::string(reinterpret_cast<const char*>(&prefs), sizeof prefs));

    HighScoreEntry table[NUM_HIGH_SCORES];
    ClearHighScoreTable(table);
    const char* names[] = {"ZEPH", "ANNA", "RAPTOR 9", "T REX!"};
    for (int i = 0; i < 4; i++) {
        table[i] = MakeBlankHighScore(uint32_t(90000 / (i + 1)));
        // Copies the letters without a terminator, so the name field needs room for the longest, 8
        // characters, and whatever MakeBlankHighScore put after them stays.
        std::memcpy(table[i].name, names[i], std::strlen(names[i]));
    }
    const std::string bytes(reinterpret_cast<const char*>(table), sizeof table);
    Put("highscores", "table.scores", bytes);
    Put("highscores", "short.scores", bytes.substr(0, 40));
}

void WritePathSeeds()
{
    // Colon-separated paths in the classic Mac form: with and without a leading or trailing colon,
    // with doubled colons, which step up a folder, and in other letter case. No line end is
    // written after them.
    const char* paths[] = {":Inner:File", "Inner", ":File", "::secret", ":Inner::File", "Inner:", "inner:FILE"};
    int n = 0;
    for (const char* path : paths)
        Put("paths", "path" + std::to_string(n++) + ".txt", std::string(path));
}

// --- Terrain files and tilesets ---

void WriteTerrainSeeds()
{
    // Ten tiles square (two supertiles), a start point and one item of each kind of
    // column; height maps used plain and flipped, tiles turned, walls on the path layer.
    // The maps themselves are the target's fixed ones.
    TerrainWriter::Terrain t = TerrainWriter::Terrain::Blank(10, 10);
    for (int row = 0; row < 10; row++)
        for (int col = 0; col < 10; col++) {
            // The tile number, 0 to 2, is in the low bits and a value of 0 to 3 in bits 12 and 13:
            // row 1, column 3 gives 0x3001.
            t.TextureAt(row, col) = uint16_t((row + col) % 3 | (col % 4) << 12);
            // The two top bits alternate by row and column, so all four combinations occur: row 1,
            // column 1 gives 0xC001.
            t.HeightMapAt(row, col) = uint16_t((row * col) % 3 | (row % 2) << 14 | (col % 2) << 15);
            // Row 0 and column 0 come first in the test, so column 0 of row 5 gets 9, not 41.
            t.PathAt(row, col) = row == 0 || col == 0 ? 9 : uint16_t(row == 5 ? 41 : 0);
        }
    t.attributes = {TerrainWriter::TileAttribute{}, {0x10, 1, 2, 3, 0}, {0xa0, -1, -2, 0, 0}};
    TerrainWriter::Item start;
    start.x = start.z = 100;
    start.parm = {2, 0, 0, 0};
    start.flags = 1;
    TerrainWriter::Item egg = start;
    egg.x = 250;
    egg.type = 5;
    egg.parm = {1, 2, 0, 0};
    t.items = {start, egg};
    TerrainWriter::Layout layout{};
    // TerrainBytes fills layout for the bytes it returns, and TerrainInput takes the two together,
    // so the second file has to fill it again.
    std::string file = TerrainWriter::TerrainBytes(t, &layout);
    Put("terrain", "small.ter", Fuzz::TerrainInput(file, layout));
    t.extraAttributeBytes = 2;
    t.items.clear();
    file = TerrainWriter::TerrainBytes(t, &layout);
    Put("terrain", "no-items-odd-attributes.ter", Fuzz::TerrainInput(file, layout));

    std::vector<TerrainWriter::TileTexture> tiles(3);
    for (size_t i = 0; i < tiles[0].size(); i++) {
        tiles[0][i] = TerrainWriter::Texel(int(i % 256), 90, 20);
        tiles[1][i] = uint16_t(0x8000 | i);
        tiles[2][i] = TerrainWriter::Texel(30, 30, int(i / 4 % 256));
    }
    Put("tileset", "three.trt", TerrainWriter::TilesetBytes(tiles));
    tiles.resize(1);
    Put("tileset", "one.trt", TerrainWriter::TilesetBytes(tiles));
}

// --- Movies and their Cinepak frames ---

// A small moving picture: a gradient with a bright square that moves each frame.
std::vector<uint8_t> MoviePicture(uint16_t width, uint16_t height, int frame)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
            // The square is 7 pixels wide, since the test is strict: x runs from 1 to 7 in frame 0
            // and from 5 to 11 in frame 1, y from 5 to 11 in both.
            const bool square = std::abs(x - 4 * frame - 4) < 4 && std::abs(y - 8) < 4;
            p[0] = square ? 250 : uint8_t(x * 255 / width);
            p[1] = square ? 240 : uint8_t(y * 255 / height);
            p[2] = uint8_t(80 + 40 * frame);
        }
    return rgb;
}

std::vector<std::string> CinepakFrames(uint16_t width, uint16_t height, int count, uint32_t stripHeight)
{
    CinepakEncoder::Settings settings;
    settings.stripHeight = stripHeight;
    // Every second frame is a key frame, starting with the first. The keyFrames list of the movie
    // has to agree: true, false, true.
    settings.keyFrameInterval = 2;
    // One encoder for the whole run, because frames between key frames build on the one before.
    CinepakEncoder::Encoder encoder(width, height, settings);
    std::vector<std::string> frames;
    for (int i = 0; i < count; i++)
        frames.push_back(encoder.EncodeFrame(MoviePicture(width, height, i).data()));
    return frames;
}

void WriteMovieSeeds()
{
    QuickTimeWriter::Movie movie;
    movie.video.width = 24;
    movie.video.height = 16;
    movie.video.frames = CinepakFrames(24, 16, 3, 8);
    movie.video.keyFrames = {true, false, true};
    for (int i = 0; i < 2205; i++)
        movie.sound.samples.push_back(int16_t(8000 * std::sin(i * 0.05)));
    movie.sound.sampleRate = 11025;
    Put("movie", "twos.mov", QuickTimeWriter::WriteMovie(movie));

    QuickTimeWriter::Layout layout;
    layout.soundFirst = true;
    layout.videoFramesPerChunk = 2;
    layout.trailingAtom = QuickTimeWriter::MakeAtom(FOUR_CC("free"), "pad");
    movie.sound.format = FOUR_CC("sowt");
    movie.sound.channels = 2;
    // Two channels need an even count: 2200 samples are 1100 stereo frames. The ima4 movie below
    // goes on with this shortened sound.
    movie.sound.samples.resize(2200);
    Put("movie", "sowt-stereo-sound-first.mov", QuickTimeWriter::WriteMovie(movie, layout));

    movie.sound.format = FOUR_CC("ima4");
    movie.sound.channels = 1;
    Put("movie", "ima4.mov", QuickTimeWriter::WriteMovie(movie));

    // Cinepak frames as the cinepak target reads them: size, then length-prefixed frames.
    for (uint32_t stripHeight : {8u, 48u}) {
        // Strips of 8 lines split the 20 lines into 8, 8 and 4, while 48 is more than the whole
        // height.
        const uint16_t width = 40, height = 20;
        // Sizes are stored less one, so 40 by 20 becomes 39 and 19. The 16-bit length before each
        // frame limits a frame to 65535 bytes.
        std::string input = BigEndian16(width - 1) + BigEndian16(height - 1);
        for (const std::string& frame : CinepakFrames(width, height, 3, stripHeight))
            input += BigEndian16(uint16_t(frame.size())) + frame;
        Put("cinepak", "frames-strips-of-" + std::to_string(stripHeight) + ".bin", input);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Made absolute at once, so a later change of working directory cannot redirect the output.
    gOut = fs::absolute(argv[1]);
    Fuzz::Setup();
    WriteModelSeeds();
    WriteSkeletonSeeds();
    WriteSndSeeds();
    WriteAIFFSeeds();
    WriteTGASeeds();
    WritePrefsSeeds();
    WritePathSeeds();
    WriteTerrainSeeds();
    WriteMovieSeeds();
    return 0;
}
