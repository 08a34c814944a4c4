// How the image code reports a corrupt image file or a misuse of the sprite calls.
#pragma once

#include <stdexcept>
#include <string>

// A failed consistency check: carries what an assertion shows, the failed condition,
// the routine and its line. Raised for structurally broken TGA files and bad sprite
// arguments; like every other toolbox error it unwinds to main.
class ImageCheckFailure : public std::runtime_error {
public:
    ImageCheckFailure(const char* expression, const char* function, int line);

    const std::string& Expression() const { return expression_; }
    const std::string& Function() const { return function_; }
    int Line() const { return line_; }

private:
    std::string expression_;
    std::string function_;
    int line_;
};

[[noreturn]] void FailImageCheck(const char* expression, const char* function, int line);

// Checks a condition and raises ImageCheckFailure with its text when it does not hold.
#define IMAGE_CHECK(condition, function, line)                \
    do {                                                     \
        if (!(condition))                                    \
            FailImageCheck(#condition, function, line);      \
    } while (false)
