/*
 * Places scores, edits names and translates both into model numbers. A score is ranked by finding
 * its slot and then inserting there, which relies on the table being sorted best first and keeps
 * it so. Names are edited in place as fixed-length, space-padded text, with the cursor passed by
 * pointer so that typing and backspacing can move it.
 */
#include "frontend/HighScoresTable.h"

#include <cstring>

HighScoreEntry gHighScores[NUM_HIGH_SCORES];
HighScoreEntry gNewHighScore;
int gNameCursor = 0;

namespace {

// Models 37 to 43 in this order.
constexpr char kPunctuation[] = ".#?!-':";

}  // namespace

HighScoreEntry MakeBlankHighScore(uint32_t score)
{
    HighScoreEntry entry{};
    std::memset(entry.name, ' ', HIGH_SCORE_NAME_LENGTH);
    entry.name[HIGH_SCORE_NAME_LENGTH] = 0;
    entry.score = score;
    return entry;
}

void ClearHighScoreTable(HighScoreEntry table[NUM_HIGH_SCORES])
{
    for (int i = 0; i < NUM_HIGH_SCORES; i++)
        table[i] = MakeBlankHighScore(0);
}

int FindHighScoreSlot(const HighScoreEntry table[NUM_HIGH_SCORES], uint32_t score)
{
    for (int i = 0; i < NUM_HIGH_SCORES; i++) {
        if (table[i].score < score)
            return i;
    }
    return -1;
}

void InsertHighScore(HighScoreEntry table[NUM_HIGH_SCORES], int slot, const HighScoreEntry& entry)
{
    if (slot < 0 || slot >= NUM_HIGH_SCORES)
        return;
    // Works from the bottom up so that each entry is copied before being overwritten: for slot 5,
    // entry 6 goes to 7, then 5 to 6.
    for (int i = NUM_HIGH_SCORES - 1; i > slot; i--)
        table[i] = table[i - 1];
    table[slot] = entry;
}

void NameBackspace(char name[HIGH_SCORE_NAME_LENGTH], int* cursor)
{
    if (*cursor <= 0 || *cursor > HIGH_SCORE_LAST_CURSOR)
        return;
    // The character left of the cursor goes; everything from the cursor on follows it.
    std::memmove(name + *cursor - 1, name + *cursor, size_t(HIGH_SCORE_NAME_LENGTH - *cursor));
    // The move leaves a second copy of the last character here; with the cursor at 3, positions 3
    // to 10 went to 2 to 9.
    name[HIGH_SCORE_LAST_CURSOR] = ' ';
    (*cursor)--;
}

void NameDelete(char name[HIGH_SCORE_NAME_LENGTH], int* cursor)
{
    // On the last position nothing follows the cursor, so only the blanking below applies.
    if (*cursor >= 0 && *cursor < HIGH_SCORE_LAST_CURSOR)
        std::memmove(name + *cursor, name + *cursor + 1, size_t(HIGH_SCORE_LAST_CURSOR - *cursor));
    name[HIGH_SCORE_LAST_CURSOR] = ' ';
}

void NameCursorLeft(int* cursor)
{
    if (*cursor > 0)
        (*cursor)--;
}

void NameCursorRight(int* cursor)
{
    if (*cursor < HIGH_SCORE_LAST_CURSOR)
        (*cursor)++;
}

bool NameTypeCharacter(char name[HIGH_SCORE_NAME_LENGTH], int* cursor, uint8_t c)
{
    if (c < 32 || c > 125 || *cursor < 0 || *cursor > HIGH_SCORE_LAST_CURSOR)
        return false;
    name[*cursor] = char(c);
    NameCursorRight(cursor);
    return true;
}

int GetHighScoreCharModel(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return HIGH_SCORE_MODEL_DIGIT_0 + (c - '0');
    if (c >= 'A' && c <= 'Z')
        return HIGH_SCORE_MODEL_LETTER_A + (c - 'A');
    if (c >= 'a' && c <= 'z')
        return HIGH_SCORE_MODEL_LETTER_A + (c - 'a');
    if (c == 0)
        return -1;  // strchr would find the terminator
    // The position in the string picks the model: '?' is at index 2 and gives 39.
    if (const char* p = std::strchr(kPunctuation, c))
        return 37 + int(p - kPunctuation);
    return -1;
}

int GetHighScoreDigits(uint32_t score, int digits[HIGH_SCORE_MAX_DIGITS])
{
    int count = 0;
    // The body runs once even for 0. A score of 50 writes 0 and 5, then the padding adds two
    // zeros, shown as 0050.
    do {
        digits[count++] = int(score % 10);
        score /= 10;
    } while (score > 0 && count < HIGH_SCORE_MAX_DIGITS);
    while (count < HIGH_SCORE_MIN_DIGITS)
        digits[count++] = 0;
    return count;
}
