// The creatures of the content pack, one builder each: joints, reference meshes,
// textures and animations, ready for the skeleton writer.
#pragma once

#include "writers/SkeletonWriter.h"

namespace Content {

SkeletonWriter::Skeleton BuildPteraSkeleton();
SkeletonWriter::Skeleton BuildRexSkeleton();
SkeletonWriter::Skeleton BuildStegoSkeleton();
// With visibleTeeth the head texture shows teeth; the geometry is the same either way.
SkeletonWriter::Skeleton BuildDeinonSkeleton(bool visibleTeeth = false);
SkeletonWriter::Skeleton BuildTricerSkeleton();
SkeletonWriter::Skeleton BuildDilophSkeleton();

}  // namespace Content
