// The win and lose movies: pictures drawn in 2D, Cinepak video and a sound track.
#pragma once

#include "writers/ContentPack.h"
#include "writers/QuickTimeWriter.h"

namespace Content {

constexpr int kMovieFramesPerSecond = 15;
constexpr int kMovieFrames = 10 * kMovieFramesPerSecond;

// The hero rising through portal rings, eggs hatching, "YOU SAVED THEM ALL!"; sound 'twos'.
QuickTimeWriter::Movie MakeWinMovie();
// The island darkening, a meteor, "GAME OVER"; sound 'ima4'.
QuickTimeWriter::Movie MakeLoseMovie();
// One picture of either movie before encoding (320 x 240).
CardImage DrawMovieFrame(bool win, int frame);

}  // namespace Content
