// The rules of the high-score table without a window: where a score goes, how a name
// is edited, which model shows a character and how a score is spelled out in digits.
#include "frontend/HighScoresTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Starting from a blank entry keeps a short name padded with spaces and the byte after it zero. A
// name longer than eleven characters is cut there.
HighScoreEntry Entry(const char* name, uint32_t score)
{
    HighScoreEntry entry = MakeBlankHighScore(score);
    for (int i = 0; i < HIGH_SCORE_NAME_LENGTH && name[i]; i++)
        entry.name[i] = name[i];
    return entry;
}

// Scores 800, 700, ... 100, each named after its place.
void FillTable(HighScoreEntry table[NUM_HIGH_SCORES])
{
    // The temporary string lives until the whole statement ends, so its pointer stays valid while
    // Entry copies from it.
    for (int i = 0; i < NUM_HIGH_SCORES; i++)
        table[i] = Entry(std::string(1, char('A' + i)).c_str(), uint32_t(800 - 100 * i));
}

// The eleven characters have no terminator to rely on, so the length is given explicitly.
std::string Name(const char name[HIGH_SCORE_NAME_LENGTH])
{
    return std::string(name, HIGH_SCORE_NAME_LENGTH);
}

}  // namespace

TEST(HighScoreEntryLayout, BlankEntryIsElevenSpacesAndAZeroByte)
{
    HighScoreEntry entry = MakeBlankHighScore(1234);
    EXPECT_EQ(Name(entry.name), "           ");
    EXPECT_EQ(entry.name[11], 0);
    EXPECT_EQ(entry.score, 1234u);
}

TEST(HighScoreInsertion, FindsTheFirstEntryBelowTheScore)
{
    HighScoreEntry table[NUM_HIGH_SCORES];
    FillTable(table);
    struct Case {
        uint32_t score;
        int slot;
    };
    // The slot is the first entry strictly below the score. For 500 the entries 800 to 500 are
    // passed over and 400 at index 4 is the first one lower. The largest 32-bit value must come
    // first, which a signed comparison would get wrong, since it would read it as -1.
    const Case cases[] = {
        {0, -1},             // never enters
        {99, -1},            // below the lowest
        {100, -1},           // equal to the lowest: does not enter
        {101, 7},            // one more does
        {500, 4},            // a tie goes below the older entry
        {501, 3},
        {800, 1},
        {801, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindHighScoreSlot(table, c.score), c.slot) << "score " << c.score;

    // Blank entries score 0, so 0 is not above any of them, while 1 already beats the first.
    HighScoreEntry blank[NUM_HIGH_SCORES];
    ClearHighScoreTable(blank);
    EXPECT_EQ(FindHighScoreSlot(blank, 0), -1);
    EXPECT_EQ(FindHighScoreSlot(blank, 1), 0);
}

TEST(HighScoreInsertion, InsertMovesTheRestDownAndDropsTheEighth)
{
    HighScoreEntry table[NUM_HIGH_SCORES];
    FillTable(table);
    // The score 500 gets slot 4, so E, F and G move to 5, 6 and 7 and H falls off the end.
    InsertHighScore(table, FindHighScoreSlot(table, 500), Entry("NEW", 500));
    const char* names = "ABCDNEFG";  // D keeps its place above the newcomer; H drops
    const uint32_t scores[] = {800, 700, 600, 500, 500, 400, 300, 200};
    for (int i = 0; i < NUM_HIGH_SCORES; i++) {
        EXPECT_EQ(table[i].name[0], names[i]) << i;
        EXPECT_EQ(table[i].score, scores[i]) << i;
    }

    FillTable(table);
    // Slot 7 is the last place: H is replaced and nothing has to move, so G must still be at 6.
    InsertHighScore(table, FindHighScoreSlot(table, 101), Entry("LAST", 101));
    EXPECT_EQ(Name(table[7].name), "LAST       ");
    EXPECT_EQ(table[6].name[0], 'G');

    // Out-of-range places change nothing.
    FillTable(table);
    // FindHighScoreSlot returns -1 for a score that does not enter, so its result can be passed on
    // unchecked. NUM_HIGH_SCORES is the first index past the table.
    InsertHighScore(table, -1, Entry("X", 9));
    InsertHighScore(table, NUM_HIGH_SCORES, Entry("X", 9));
    EXPECT_EQ(table[7].name[0], 'H');
}

TEST(HighScoreNameEditing, TypingOverwritesAndStopsOnTheLastPlace)
{
    char name[HIGH_SCORE_NAME_LENGTH];
    std::memset(name, ' ', sizeof(name));
    int cursor = 0;
    for (char c : std::string("ABCDEFGHIJKLMN"))
        EXPECT_TRUE(NameTypeCharacter(name, &cursor, uint8_t(c)));
    // Past the eleventh character each one overwrites the last place.
    EXPECT_EQ(Name(name), "ABCDEFGHIJN");
    // K fills index 10 and the cursor stays there, so L, M and N each replace the one before and N
    // remains.
    EXPECT_EQ(cursor, 10);

    cursor = 2;
    EXPECT_TRUE(NameTypeCharacter(name, &cursor, 'z'));
    EXPECT_EQ(Name(name), "ABzDEFGHIJN");
    EXPECT_EQ(cursor, 3);

    // Only 32 to 125 are taken: control characters, '~', DEL and UTF-8 lead bytes are not.
    for (int c : {0, 13, 31, 126, 127, 0xC3, 0xFF}) {
        EXPECT_FALSE(NameTypeCharacter(name, &cursor, uint8_t(c))) << c;
        EXPECT_EQ(cursor, 3);
    }
    // Space (32) and '}' (125) are the two ends of the accepted range. They replace D and E at
    // places 3 and 4.
    EXPECT_TRUE(NameTypeCharacter(name, &cursor, ' '));
    EXPECT_TRUE(NameTypeCharacter(name, &cursor, '}'));
    EXPECT_EQ(Name(name), "ABz }FGHIJN");
}

TEST(HighScoreNameEditing, BackspaceDeleteAndArrows)
{
    struct Case {
        const char* what;
        const char* before;
        int cursor;
        // The arrow functions take only the cursor, so lambdas without captures wrap them to fit
        // this signature.
        void (*edit)(char*, int*);
        const char* after;
        int cursorAfter;
    };
    // Backspace removes the character before the cursor and steps back: at 3 it takes out C, D to
    // K move left and a space fills the last place. Delete removes the character under the cursor,
    // D in the same spot, and the cursor stays.
    const Case cases[] = {
        {"backspace pulls the rest left", "ABCDEFGHIJK", 3, NameBackspace, "ABDEFGHIJK ", 2},
        {"backspace at the end", "ABCDEFGHIJK", 10, NameBackspace, "ABCDEFGHIK ", 9},
        {"backspace at 0 does nothing", "ABCDEFGHIJK", 0, NameBackspace, "ABCDEFGHIJK", 0},
        {"delete pulls what follows", "ABCDEFGHIJK", 3, NameDelete, "ABCEFGHIJK ", 3},
        {"delete at 0", "ABCDEFGHIJK", 0, NameDelete, "BCDEFGHIJK ", 0},
        {"delete at 10 only blanks it", "ABCDEFGHIJK", 10, NameDelete, "ABCDEFGHIJ ", 10},
        {"left", "ABCDEFGHIJK", 4, [](char*, int* c) { NameCursorLeft(c); }, "ABCDEFGHIJK", 3},
        {"left stops at 0", "ABCDEFGHIJK", 0, [](char*, int* c) { NameCursorLeft(c); }, "ABCDEFGHIJK", 0},
        {"right", "ABCDEFGHIJK", 4, [](char*, int* c) { NameCursorRight(c); }, "ABCDEFGHIJK", 5},
        {"right stops at 10", "ABCDEFGHIJK", 10, [](char*, int* c) { NameCursorRight(c); }, "ABCDEFGHIJK", 10},
    };
    for (const Case& c : cases) {
        char name[HIGH_SCORE_NAME_LENGTH + 1];
        // Copies the eleven characters and the literal's terminator, twelve bytes in all; the
        // guard then replaces the terminator.
        std::memcpy(name, c.before, sizeof(name));
        name[HIGH_SCORE_NAME_LENGTH] = '#';  // guard: never touched
        int cursor = c.cursor;
        c.edit(name, &cursor);
        EXPECT_EQ(Name(name), c.after) << c.what;
        EXPECT_EQ(cursor, c.cursorAfter) << c.what;
        EXPECT_EQ(name[HIGH_SCORE_NAME_LENGTH], '#') << c.what;
    }
}

TEST(HighScoreCharacters, EveryByteMapsToAModelOrAGap)
{
    // Any byte not set below keeps -1, the answer for a character without a model.
    std::vector<int> expected(256, -1);
    for (int c = '0'; c <= '9'; c++)
        expected[c] = 1 + (c - '0');
    // Letters follow the ten digits: 'A' is 11 and 'Z' is 36, which is why punctuation starts at
    // 37.
    for (int c = 'A'; c <= 'Z'; c++) {
        expected[c] = 11 + (c - 'A');
        expected[c + 32] = expected[c];  // lower case shares the model
    }
    // Order matters here: '.' expects 37 and ':' expects 43. The loop ends before the terminator,
    // which must stay a gap.
    const char punctuation[] = ".#?!-':";
    for (int i = 0; i < 7; i++)
        expected[uint8_t(punctuation[i])] = 37 + i;

    for (int c = 0; c < 256; c++)
        EXPECT_EQ(GetHighScoreCharModel(uint8_t(c)), expected[c]) << "byte " << c;
    EXPECT_EQ(GetHighScoreCharModel(' '), -1);
    EXPECT_EQ(GetHighScoreCharModel('q'), GetHighScoreCharModel('Q'));
}

TEST(HighScoreDigits, AtLeastFourDigitsUnitsFirst)
{
    struct Case {
        uint32_t score;
        std::vector<int> digits;
    };
    // Short scores are filled with zeros at the high end, so 305 reads 5, 0, 3, 0. Longer ones
    // grow past four, up to the ten digits of the largest 32-bit value.
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {7, {7, 0, 0, 0}},
        {305, {5, 0, 3, 0}},
        {9999, {9, 9, 9, 9}},
        {10000, {0, 0, 0, 0, 1}},
        {123456, {6, 5, 4, 3, 2, 1}},
        {4294967295u, {5, 9, 2, 7, 6, 9, 4, 9, 2, 4}},
    };
    for (const Case& c : cases) {
        int digits[HIGH_SCORE_MAX_DIGITS];
        int count = GetHighScoreDigits(c.score, digits);
        // Only the first count digits are compared, because the array starts uninitialised and the
        // rest of it may hold anything.
        EXPECT_EQ(std::vector<int>(digits, digits + count), c.digits) << c.score;
    }
}
