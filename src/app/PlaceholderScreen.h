// A screen that only runs the frame loop: input, a cleared frame, the frame clock.
// Stands in for screens whose content is not built yet.
#pragma once

// Runs until the player confirms or backs out; the frame is cleared to the colour.
void RunPlaceholderScreen(float red, float green, float blue);
