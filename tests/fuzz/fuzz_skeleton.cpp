// Skeleton resource files: loaded by skeleton type as the skeleton manager does, with
// the creature's reference model fixed, so that every input is read against it.
#include "FuzzSupport.h"

#include "skeleton/Skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    static const std::filesystem::path path = [] {
        const std::filesystem::path folder = Fuzz::DataFolder() / "Skeletons";
        SkeletonWriter::WriteSkeleton(Fuzz::SeedSkeleton(), folder, GetSkeletonName(Fuzz::kFuzzSkeletonType));
        return folder / (std::string(GetSkeletonName(Fuzz::kFuzzSkeletonType)) + ".skeleton.rsrc");
    }();
    Fuzz::WriteFile(path, data, size);

    Fuzz::Guarded([&] {
        SkeletonDefinition* skeleton = LoadSkeletonFile(Fuzz::kFuzzSkeletonType);
        FreeSkeletonDefinition(skeleton);
    });
    return 0;
}
