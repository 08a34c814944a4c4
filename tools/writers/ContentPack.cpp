/*
 * Fills a data folder with generated models, pictures, sprites, terrain, sounds and skeletons, and
 * returns a report of what was written. GenerateContentPack calls the builders one after another,
 * and PackWriter encodes their results where needed and passes the bytes to its Write method, the
 * one place that touches file contents and updates the report. A failed write throws and ends the
 * run, leaving earlier files on disk. AddTexture serves the model builders, which must add a
 * texture before a mesh can refer to it.
 */
#include "writers/ContentPack.h"

#include "writers/ContentCreatures.h"
#include "writers/ContentInfobarArt.h"
#include "writers/ContentIsland.h"
#include "writers/ContentSounds.h"
#include "writers/SkeletonWriter.h"
#include "writers/TGAWriter.h"

#include <fstream>
#include <stdexcept>
#include <utility>

namespace Content {

namespace {

// Ties one root folder to one running report; the typed methods turn their input into bytes and
// end in Write.
class PackWriter {
public:
    explicit PackWriter(std::filesystem::path root) : root_(std::move(root)) {}

    // Creates missing parent folders and replaces an existing file. The path must be relative,
    // since joining an absolute one would discard root_.
    void Write(const std::filesystem::path& relative, const void* data, size_t size)
    {
        const std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), std::streamsize(size));
        // Closing before the check flushes buffered data, so a disk that fills up late still
        // raises the error.
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
        // Reached only after a successful write, so the report never lists a file that failed.
        report_.files.push_back(relative);
        report_.totalBytes += size;
    }

    // The string is a byte container here: its size is passed on, so binary data with zero bytes
    // is written whole.
    void WriteText(const std::filesystem::path& relative, const std::string& text)
    {
        Write(relative, text.data(), text.size());
    }

    void WriteModels(const std::filesystem::path& relative, const ThreeDMF::ModelFile& file)
    {
        WriteText(relative, ThreeDMF::Write3DMF(file));
    }

    void WritePicture(const std::filesystem::path& relative, const CardImage& picture, const TGAWriter::Options& options)
    {
        const std::vector<uint8_t> bytes = TGAWriter::EncodeTGA(picture.width, picture.height, picture.argb, options);
        Write(relative, bytes.data(), bytes.size());
    }

    // A creature: its resource file (AppleDouble) and its reference model.
    void WriteSkeleton(const std::string& name, const SkeletonWriter::Skeleton& skeleton)
    {
        // Resources and model come from the same skeleton object, so the pair matches; "Rex" gives
        // Rex.skeleton.rsrc and Rex.3dmf.
        const Writers::Bytes rez = SkeletonWriter::BuildResources(skeleton).BuildAppleDouble();
        Write("Skeletons/" + name + ".skeleton.rsrc", rez.data(), rez.size());
        WriteModels("Skeletons/" + name + ".3dmf", SkeletonWriter::BuildModel(skeleton));
    }

    // Moves the report out, so call it once, after the last write.
    PackReport Finish() { return std::move(report_); }

private:
    std::filesystem::path root_;
    PackReport report_;
};

}  // namespace

// Returns the index of the new entry: 0 for a file without textures, then 1, and so on. Indices
// belong to this file alone and stay valid as long as textures are only appended.
int AddTexture(ThreeDMF::ModelFile& file, ThreeDMF::Texture texture)
{
    file.textures.push_back(std::move(texture));
    return int(file.textures.size()) - 1;
}

// Files appear in the report in the order of the calls below.
PackReport GenerateContentPack(const std::filesystem::path& dataFolder)
{
    PackWriter pack(dataFolder);

    pack.WriteModels("Models/Title.3dmf", BuildTitleModels());
    pack.WriteModels("Models/MenuInterface.3dmf", BuildMenuInterfaceModels());
    pack.WriteModels("Models/HighScores.3dmf", BuildHighScoreModels());
    pack.WriteModels("Models/Infobar_Models.3dmf", BuildInfobarModels());
    pack.WriteModels("Models/Global_Models.3dmf", BuildGlobalModels());
    pack.WriteModels("Models/Level1_Models.3dmf", BuildLevelModels());

    // The pictures spread the TGA encodings the reader accepts across the files.
    pack.WritePicture("Images/Boot1.tga", DrawBootCard(false), {2, 24, false});     // 24-bit raw, bottom-up
    pack.WritePicture("Images/Boot1Pro.tga", DrawBootCard(true), {10, 32, true});   // 32-bit RLE, top-down
    pack.WritePicture("Images/Boot2.tga", DrawSecondBootCard(), {9, 8, false});     // colour-mapped RLE
    pack.WritePicture("Images/Help1.tga", DrawHelpCard(), {3, 8, true});            // grey-scale raw, top-down

    pack.WritePicture("Images/Infobar.tga", DrawInfobarFrame(), {10, 24, false});   // 24-bit RLE, bottom-up
    pack.WritePicture("Images/Shadow.tga", DrawShadowSpot(), {11, 8, true});        // grey-scale RLE, top-down
    pack.WritePicture("Images/Map.tga", Island::DrawMap(), {1, 8, true});           // colour-mapped raw, top-down
    // A sprite's position decides both its file name and its encoding, so inserting one in the
    // middle shifts those after it.
    const std::vector<CardImage> sprites = DrawInfobarSprites();
    for (size_t i = 0; i < sprites.size(); i++) {
        // Icons and the egg marks keep their alpha; digits and the gauge are opaque.
        const bool hasAlpha = i < 5 || i >= 45;
        // Options are TGA image type, bits per pixel and top-down. Sprite 4 becomes 32-bit
        // bottom-up, 10 becomes 16-bit top-down, 20 becomes 8-bit colour-mapped, and 45 becomes
        // 32-bit top-down as Infobar1045.tga.
        const TGAWriter::Options options = hasAlpha ? TGAWriter::Options{2, 32, i >= 45}
                                           : i < 16 ? TGAWriter::Options{2, 16, true}
                                                    : TGAWriter::Options{1, 8, false};  // colour-mapped raw
        pack.WritePicture("Sprites/Infobar" + std::to_string(1000 + i) + ".tga", sprites[i], options);
    }

    // The island: one tileset, the same ground in both editions.
    const Island::Terrain easy = Island::BuildTerrain(false);
    // Only this build's tiles are saved, so the ground built for level1pro.ter has to use the same
    // tile numbering.
    pack.WriteText("Terrain/level1.trt", TerrainWriter::TilesetBytes(easy.tiles));
    pack.WriteText("Terrain/level1.ter", TerrainWriter::TerrainBytes(Island::ToTerrainFile(easy)));
    pack.WriteText("Terrain/level1pro.ter", TerrainWriter::TerrainBytes(Island::ToTerrainFile(Island::BuildTerrain(true))));

    pack.WriteText("System/gamecontrollerdb.txt", MakeControllerDatabase());

    // Each sound brings its own path, taken relative to the data folder like the others.
    for (const SoundFile& sound : BuildSoundFiles())
        pack.WriteText(sound.path, sound.bytes);

    pack.WriteSkeleton("Ptera", BuildPteraSkeleton());
    pack.WriteSkeleton("Rex", BuildRexSkeleton());
    pack.WriteSkeleton("Stego", BuildStegoSkeleton());
    pack.WriteSkeleton("Deinon", BuildDeinonSkeleton(false));
    // Same geometry with the teeth painted in, so the Deinon resource file serves both.
    pack.WriteModels("Skeletons/DeinonTeethFix.3dmf", SkeletonWriter::BuildModel(BuildDeinonSkeleton(true)));
    pack.WriteSkeleton("Tricer", BuildTricerSkeleton());
    pack.WriteSkeleton("Diloph", BuildDilophSkeleton());

    // The game checks for the Skeletons folder before anything else.
    std::filesystem::create_directories(dataFolder / "Skeletons");
    return pack.Finish();
}

}  // namespace Content
