// Consistency checks of the image code. A failed check is an assertion failure that
// names the condition, the routine and its line (the routine is given explicitly
// because the reader's checks are reported under the public routine's name).
#pragma once

#include "app/Alerts.h"

#define IMAGE_CHECK(condition, function, line)           \
    do {                                                \
        if (!(condition))                               \
            DoAssert(#condition, function, line);       \
    } while (false)
