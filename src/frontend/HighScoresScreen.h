// Pieces of the high-score screen shared by its table and name-entry halves.
#pragma once

#include <cstdint>

struct ObjNode;

// The screen's models live in this group while it runs.
constexpr int HIGH_SCORES_MODEL_GROUP = 2;

// Name entry: runs until Return or keypad Enter is held; leaves the name and score in
// gNewHighScore and deletes every object.
void EnterHighScoreName(uint32_t score);
// Places the cursor and remakes the letters of gNewHighScore's name.
void BuildNameLetters();
// Camera start and the objects of the table: names, scores and the ornament.
void BuildHighScoreTable();
// The cursor's move routine: it blinks five times a second.
void MoveNameCursor(ObjNode* theNode);

// A plain model of the group at (x, y, 0): slot 10, status 0, no rotation, no mover.
ObjNode* MakeHighScoreModel(int type, float x, float y, float scale = 1);
