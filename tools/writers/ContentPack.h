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

// The model files, one builder each.
ThreeDMF::ModelFile BuildTitleModels();
ThreeDMF::ModelFile BuildMenuInterfaceModels();
ThreeDMF::ModelFile BuildHighScoreModels();
ThreeDMF::ModelFile BuildInfobarModels();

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
