// The high-score table as data: the eight best entries, the entry being typed, and the
// rules that place a score, edit a name and turn names and scores into models. Nothing
// here draws or touches files, so all of it runs without a window.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int NUM_HIGH_SCORES = 8;
constexpr int HIGH_SCORE_NAME_LENGTH = 11;
constexpr int HIGH_SCORE_LAST_CURSOR = HIGH_SCORE_NAME_LENGTH - 1;
constexpr int HIGH_SCORE_MIN_DIGITS = 4;
constexpr int HIGH_SCORE_MAX_DIGITS = 10;  // 4294967295

// Stored byte for byte in the file, so its layout is fixed.
struct HighScoreEntry {
    char name[HIGH_SCORE_NAME_LENGTH + 1];  // padded with spaces; the last byte is not part of the name
    uint32_t score;                         // host byte order
};

static_assert(sizeof(HighScoreEntry) == 16);
static_assert(offsetof(HighScoreEntry, score) == 12);

constexpr int HIGH_SCORE_FILE_SIZE = NUM_HIGH_SCORES * int(sizeof(HighScoreEntry));
static_assert(HIGH_SCORE_FILE_SIZE == 128);

extern HighScoreEntry gHighScores[NUM_HIGH_SCORES];  // best first
extern HighScoreEntry gNewHighScore;                 // the entry whose name is being typed
extern int gNameCursor;                              // 0 .. HIGH_SCORE_LAST_CURSOR

// A name of spaces (its twelfth byte 0) with the given score.
HighScoreEntry MakeBlankHighScore(uint32_t score);
void ClearHighScoreTable(HighScoreEntry table[NUM_HIGH_SCORES]);

// The first place whose score is below the new one, or -1 when the score does not
// make the table. Ties go below the older entry, so 0 never enters.
int FindHighScoreSlot(const HighScoreEntry table[NUM_HIGH_SCORES], uint32_t score);
// Puts entry at slot (0 .. 7), moving the entries below down one; the last one drops.
void InsertHighScore(HighScoreEntry table[NUM_HIGH_SCORES], int slot, const HighScoreEntry& entry);

// Name editing on an 11-character name and a cursor from 0 to 10.
// Backspace: the characters from the cursor on move one place left, the last
// position becomes a space and the cursor moves left (nothing at position 0).
void NameBackspace(char name[HIGH_SCORE_NAME_LENGTH], int* cursor);
// Delete: the characters after the cursor move one place left; the last position
// always becomes a space. The cursor stays.
void NameDelete(char name[HIGH_SCORE_NAME_LENGTH], int* cursor);
void NameCursorLeft(int* cursor);
void NameCursorRight(int* cursor);
// Typing overwrites the character at the cursor, which then moves right unless it is
// on the last position. Only characters from 32 to 125 are taken; returns whether
// this one was.
bool NameTypeCharacter(char name[HIGH_SCORE_NAME_LENGTH], int* cursor, uint8_t c);

// Model number of a character in the high-score model group, or -1 when it has none
// (it then leaves a gap). Lower- and upper-case letters share their models.
int GetHighScoreCharModel(uint8_t c);

// The decimal digits of a score, units first, at least four (leading zeros shown).
// Returns how many were written.
int GetHighScoreDigits(uint32_t score, int digits[HIGH_SCORE_MAX_DIGITS]);

// Models of the digit 0 and of the name-entry screen's pieces.
constexpr int HIGH_SCORE_MODEL_BACKDROP = 0;
constexpr int HIGH_SCORE_MODEL_DIGIT_0 = 1;
constexpr int HIGH_SCORE_MODEL_LETTER_A = 11;
constexpr int HIGH_SCORE_MODEL_CURSOR = 44;
constexpr int HIGH_SCORE_MODEL_ORNAMENT = 45;
