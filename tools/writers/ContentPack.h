// The content generator: writes the game's Data folder from code. Every random choice
// comes from a fixed seed, so the same source always writes the same bytes.
#pragma once

#include "writers/ThreeDMFWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Content {

struct PackReport {
    std::vector<std::filesystem::path> files;  // relative to the Data folder, in writing order
    uint64_t totalBytes = 0;
};

// Writes every generated file under dataFolder (created if needed) and the folders
// the game requires. Throws on a file-system error.
PackReport GenerateContentPack(const std::filesystem::path& dataFolder);

// Egg colours (0xRRGGBB) of the five species: the egg models, their infobar marks and
// the title cards all use them.
inline constexpr uint32_t kEggColors[5] = {0xE8D040, 0x40B0E8, 0xE86080, 0x70D050, 0xB070E0};

// The model files, one builder each.
ThreeDMF::ModelFile BuildTitleModels();
ThreeDMF::ModelFile BuildMenuInterfaceModels();
ThreeDMF::ModelFile BuildHighScoreModels();
ThreeDMF::ModelFile BuildInfobarModels();
ThreeDMF::ModelFile BuildGlobalModels();
ThreeDMF::ModelFile BuildLevelModels();

// A picture: ARGB bytes (A, R, G, B per pixel, top row first).
struct CardImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> argb;
};
CardImage DrawBootCard(bool extreme);
CardImage DrawSecondBootCard();
CardImage DrawHelpCard();

// The text of System/gamecontrollerdb.txt.
std::string MakeControllerDatabase();

// Adds a texture to a model file and returns its index.
int AddTexture(ThreeDMF::ModelFile& file, ThreeDMF::Texture texture);

}  // namespace Content
