// Alerts, assertions and fatal errors: a line on standard output and a message box
// over the game. Fatal ones end the program by unwinding to main with a QuitRequest.
#pragma once

#include <cstdint>

void DoAlert(const char* message);
[[noreturn]] void DoFatalAlert(const char* message);
[[noreturn]] void DoFatalAlert2(const char* message, const char* secondText);
[[noreturn]] void DoAssert(const char* expression, const char* function, int32_t line);
[[noreturn]] void ShowSystemErr(int32_t err);
void ShowSystemErr_NonFatal(int32_t err);
[[noreturn]] void DoOpenGLErrorAlert(uint32_t glError, const char* function, int32_t line);

// Tears sound and the GL context down (once per process), saves the preferences and
// throws the quit request.
[[noreturn]] void CleanQuit();

// Every message box of the program goes through this seam, so that tests can
// capture title, text and flags without a window. The box has no parent window.
// The function returns 0 once the box was shown and dismissed, negative when no box
// could be shown; the program then goes on exactly as after a dismissed box.
using MessageBoxFunc = int (*)(uint32_t flags, const char* title, const char* text);
void SetMessageBoxFunc(MessageBoxFunc func);  // null restores SDL's message box
void ShowMessageBox(uint32_t flags, const char* title, const char* text);

// Assertion checks. Where a routine's documented assertions carry fixed line numbers,
// the _AT forms pass that number so the box shows it.
#define GAME_ASSERT(condition) \
    do { if (!(condition)) DoAssert(#condition, __func__, __LINE__); } while (0)
#define GAME_ASSERT_MESSAGE(condition, message) \
    do { if (!(condition)) DoAssert(message, __func__, __LINE__); } while (0)
#define GAME_ASSERT_AT(condition, line) \
    do { if (!(condition)) DoAssert(#condition, __func__, line); } while (0)
#define GAME_ASSERT_MESSAGE_AT(condition, message, line) \
    do { if (!(condition)) DoAssert(message, __func__, line); } while (0)
// For a check in a helper whose documented function is its caller: the box names that.
#define GAME_ASSERT_IN(condition, function) \
    do { if (!(condition)) DoAssert(#condition, function, __LINE__); } while (0)
