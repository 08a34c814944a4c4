// Shared set-up of the fuzz targets: a scratch folder laid out like the game's (a
// Data folder, a preferences base), the File Manager, a silent message box, and a
// guard that turns the loaders' refusals into a clean return.
#pragma once

#include "writers/SkeletonWriter.h"
#include "writers/TerrainWriter.h"

#include "toolbox/Files.h"
#include "toolbox/Toolbox.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

namespace Fuzz {

// Brings the process up once (later calls do nothing) and returns true.
bool Setup();

// The scratch folder's Data folder; gDataSpec names its "Skeletons" item, as at start-up.
const std::filesystem::path& DataFolder();
// The game's own folder inside the preferences base.
std::filesystem::path PrefsFolder();

// The creature whose model the skeleton target keeps fixed and whose resource file
// seeds its corpus: a chain of three joints with two animations and their events.
SkeletonWriter::Skeleton SeedSkeleton();
constexpr int16_t kFuzzSkeletonType = 0;

// Replaces the file with the given bytes (then tail).
void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size, const std::string& tail = {});
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
FSSpec SpecOf(const std::filesystem::path& hostPath);

// Writes the input, then tail, as the named file of the Data folder and returns its FSSpec.
FSSpec WriteDataFile(const std::string& name, const uint8_t* data, size_t size, const std::string& tail = {});
// Writes the input as the named file of the game's preferences folder (made on first use).
void WritePrefsFile(const char* name, const uint8_t* data, size_t size);

// A terrain input is a terrain file without its 300 height maps, 300 KB that the loader
// only points at: mutating, copying and hashing them cost most of a run and reach no new
// code. The target appends these fixed maps, so the input's header finds them at its end.
const std::string& TerrainHeightMaps();
// The terrain file TerrainWriter wrote with this layout, in that input form.
std::string TerrainInput(const std::string& file, const TerrainWriter::Layout& layout);

// Runs f. A fatal alert or assertion (the quit request) and a loader's error
// exception are the specified refusals of a hostile file and end the run cleanly.
// Running out of memory is not: it propagates, and libFuzzer reports it.
template <typename F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (const Mirel::QuitRequest&) {
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
    }
}

}  // namespace Fuzz
