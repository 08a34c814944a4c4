#include "frontend/HighScores.h"

#include "app/Alerts.h"
#include "frontend/HighScoresTable.h"
#include "frontend/Prefs.h"
#include "toolbox/Files.h"

#include <algorithm>

void ReadHighScores()
{
    FSSpec spec;
    PrefsFileSpec(HIGH_SCORES_FILE_NAME, &spec);

    int16_t refNum;
    OSErr err = FSpOpenDF(&spec, fsRdPerm, &refNum);
    // No preferences folder (the player was warned at start-up) counts as no file:
    // the game goes on with a blank table that cannot be saved, instead of quitting.
    if (err == fnfErr || err == nsvErr) {
        ClearHighScoreTable(gHighScores);
        SaveHighScores();
        return;
    }
    if (err != noErr)
        DoFatalAlert("Error opening High Scores file!");

    // Read aside so that a short file never mixes its bytes with a previous table.
    HighScoreEntry buffer[NUM_HIGH_SCORES];
    int32_t count = HIGH_SCORE_FILE_SIZE;
    err = FSRead(refNum, &count, buffer);
    FSClose(refNum);

    if (err == noErr && count == HIGH_SCORE_FILE_SIZE) {
        std::copy(buffer, buffer + NUM_HIGH_SCORES, gHighScores);
        return;
    }

    // A short or failed read: keep the entries that arrived whole, blank the rest,
    // and drop the file so that the next visit starts afresh.
    const int32_t received = (err == noErr || err == eofErr) ? std::clamp(count, 0, HIGH_SCORE_FILE_SIZE) : 0;
    const int wholeEntries = int(received / int32_t(sizeof(HighScoreEntry)));
    ClearHighScoreTable(gHighScores);
    std::copy(buffer, buffer + wholeEntries, gHighScores);
    FSpDelete(&spec);
}

void SaveHighScores()
{
    FSSpec spec;
    PrefsFileSpec(HIGH_SCORES_FILE_NAME, &spec);

    // Written aside and renamed over the old file: a crash mid-save leaves the
    // previous table in place instead of no table at all.
    if (FSpWriteFileAtomically(&spec, gHighScores, HIGH_SCORE_FILE_SIZE) != noErr)
        DoAlert("Unable to Save High Scores file!");
}
