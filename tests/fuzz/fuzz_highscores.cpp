// The high-score file: read from the preferences folder as the high-score screen
// does, then every entry shown (name characters and score digits) and ranked.
#include "FuzzSupport.h"

#include "frontend/HighScores.h"
#include "frontend/HighScoresTable.h"
#include "frontend/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    Fuzz::WritePrefsFile(HIGH_SCORES_FILE_NAME, data, size);

    Fuzz::Guarded([&] {
        ReadHighScores();
        volatile int sink = 0;
        for (const HighScoreEntry& entry : gHighScores) {
            for (int c = 0; c < HIGH_SCORE_NAME_LENGTH; c++)
                sink = sink + GetHighScoreCharModel(uint8_t(entry.name[c]));
            int digits[HIGH_SCORE_MAX_DIGITS];
            sink = sink + GetHighScoreDigits(entry.score, digits);
            sink = sink + FindHighScoreSlot(gHighScores, entry.score);
        }
    });
    return 0;
}
