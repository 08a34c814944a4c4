// What a replay compares: a checksum of the Data folder the game ran on, the device
// input of each UpdateInput and a summary of the game state after each frame.
#include "app/Replay.h"

#include "app/PlayArea.h"
#include "game/GameState.h"
#include "game/PlayerPosition.h"
#include "game/Score.h"
#include "objects/Objects.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

// FNV-1a: small, and enough to tell two packs or two object lists apart.
constexpr uint64_t kFnv64Basis = 14695981039346656037ull;
constexpr uint64_t kFnv64Prime = 1099511628211ull;
constexpr uint32_t kFnv32Basis = 2166136261u;
constexpr uint32_t kFnv32Prime = 16777619u;

// Continues the hash passed in, byte by byte, wrapping modulo 2^64. Because it only carries the
// hash along, a file fed in several buffers gives the same result as one fed in a single call.
void Mix64(uint64_t& hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ bytes[i]) * kFnv64Prime;
}

// Hashes the value's bytes as they lie in memory, so the width of T counts: widening a node field
// changes the hash even when its value stays the same.
template <typename T>
void Mix32(uint32_t& hash, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (uint8_t b : bytes)
        hash = (hash ^ b) * kFnv32Prime;
}

// Nine significant digits tell any two different floats apart, so a reported difference never
// shows the same number twice.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

}  // namespace

// Covers the relative path and the contents of each regular file, so moving the whole folder keeps
// the checksum while renaming a file inside it changes it. Empty folders do not count. Throws
// std::runtime_error when the folder cannot be listed or a file cannot be opened.
uint64_t DataFolderChecksum(const std::filesystem::path& dataFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dataFolder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files.push_back(it->path().lexically_relative(dataFolder));
    if (error)
        throw std::runtime_error("could not list the Data folder " + dataFolder.string() + ": " + error.message());
    // The listing order of a folder is the file system's; the checksum must not be.
    std::sort(files.begin(), files.end());

    uint64_t hash = kFnv64Basis;
    std::vector<char> buffer(1 << 16);
    for (const fs::path& file : files) {
        const std::string name = file.generic_string();
        // The + 1 takes in the terminating zero, which parts the name from the contents: without
        // it a file \"a\" holding \"bc\" would hash like a file \"ab\" holding \"c\".
        Mix64(hash, name.data(), name.size() + 1);
        std::ifstream in(dataFolder / file, std::ios::binary);
        if (!in)
            throw std::runtime_error("could not read " + (dataFolder / file).string());
        // The last read usually comes up short and ends the loop, but gcount still tells how much
        // arrived: 100000 bytes are mixed as 65536 and then 34464.
        while (in) {
            in.read(buffer.data(), std::streamsize(buffer.size()));
            Mix64(hash, buffer.data(), size_t(in.gcount()));
        }
    }
    return hash;
}

// Reads the live globals and walks the object list, so it must run while the game's objects still
// exist.
ReplayState CaptureReplayState()
{
    ReplayState s;
    s.playerX = gPlayerPosition.x;
    s.playerY = gPlayerPosition.y;
    s.playerZ = gPlayerPosition.z;
    s.health = gPlayerHealth;
    s.fuel = gFuel;
    s.timeRemaining = gTimeRemaining;
    s.score = gScore;
    s.lives = gLives;
    std::copy(std::begin(gEggsSaved), std::end(gEggsSaved), s.eggsSaved);
    uint32_t hash = kFnv32Basis;
    // The nodes are mixed in list order, so the same objects linked in another order count as a
    // divergence too.
    for (const ObjNode* node = gFirstNodePtr; node; node = node->NextNode) {
        s.objectCount++;
        Mix32(hash, node->Genre);
        Mix32(hash, node->Type);
        Mix32(hash, node->Slot);
        Mix32(hash, node->Kind);
        // Coordinates are hashed by their bits: 0.0 and -0.0 differ here, although the player
        // position fields compare them as equal.
        Mix32(hash, std::bit_cast<uint32_t>(node->Coord.x));
        Mix32(hash, std::bit_cast<uint32_t>(node->Coord.y));
        Mix32(hash, std::bit_cast<uint32_t>(node->Coord.z));
    }
    s.objectsHash = hash;
    s.gameOver = gGameOver;
    return s;
}

ReplayInput CaptureReplayInput(const InputSnapshot& snapshot)
{
    ReplayInput in;
    // Keys past NUM_KEY_STATES are dropped, as the replay file reader refuses such codes.
    const int numKeys = std::min(snapshot.numKeys, NUM_KEY_STATES);
    for (int key = 0; snapshot.keyboard && key < numKeys; key++)
        if (snapshot.keyboard[key])
            in.keys.push_back(uint16_t(key));
    in.mouseButtons = snapshot.mouseButtons;
    in.wheelDelta = snapshot.wheelDelta;
    in.controllerPresent = snapshot.controllerPresent;
    // Without a controller the buttons and axes keep their zeros, so leftover values in the
    // snapshot cannot make two inputs differ.
    if (in.controllerPresent) {
        // The mask has 32 bits; shifting by 32 or more would be undefined.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; b++)
            if (snapshot.gamepadButtons[b])
                in.gamepadButtons |= 1u << b;
        std::copy(std::begin(snapshot.gamepadAxes), std::end(snapshot.gamepadAxes), in.gamepadAxes);
    }
    return in;
}

// Gives for example \"score recorded 100, now 150; lives recorded 3, now 2\", or an empty string
// when nothing differs. A field added to ReplayState needs a test here as well, or its divergence
// is found but not described.
std::string DescribeStateDifference(const ReplayState& recorded, const ReplayState& now)
{
    std::string out;
    auto add = [&out](const std::string& what, const std::string& was, const std::string& is) {
        out += (out.empty() ? "" : "; ") + what + " recorded " + was + ", now " + is;
    };
    if (recorded.playerX != now.playerX || recorded.playerY != now.playerY || recorded.playerZ != now.playerZ)
        add("player position",
            "(" + Number(recorded.playerX) + ", " + Number(recorded.playerY) + ", " + Number(recorded.playerZ) + ")",
            "(" + Number(now.playerX) + ", " + Number(now.playerY) + ", " + Number(now.playerZ) + ")");
    if (recorded.health != now.health)
        add("health", Number(recorded.health), Number(now.health));
    if (recorded.fuel != now.fuel)
        add("fuel", Number(recorded.fuel), Number(now.fuel));
    if (recorded.timeRemaining != now.timeRemaining)
        add("time remaining", Number(recorded.timeRemaining), Number(now.timeRemaining));
    if (recorded.score != now.score)
        add("score", std::to_string(recorded.score), std::to_string(now.score));
    if (recorded.lives != now.lives)
        add("lives", std::to_string(recorded.lives), std::to_string(now.lives));
    for (int i = 0; i < 5; i++)
        if (recorded.eggsSaved[i] != now.eggsSaved[i])
            add("eggs saved of species " + std::to_string(i), std::to_string(recorded.eggsSaved[i]),
                std::to_string(now.eggsSaved[i]));
    // The checksum is named only when the counts agree; with different counts it would add nothing
    // the count does not already say.
    if (recorded.objectCount != now.objectCount)
        add("object count", std::to_string(recorded.objectCount), std::to_string(now.objectCount));
    else if (recorded.objectsHash != now.objectsHash)
        add("object list checksum", std::to_string(recorded.objectsHash), std::to_string(now.objectsHash));
    if (recorded.gameOver != now.gameOver)
        add("game over", recorded.gameOver ? "yes" : "no", now.gameOver ? "yes" : "no");
    return out;
}
