// Full-screen pictures shown one after another on the 2D backdrop.
#pragma once

// A picture of the data folder and what to draw over it once it is in the screen
// port. A list of entries ends with an entry whose path is null.
struct SlideshowEntry {
    const char* imagePath;  // colon path, e.g. ":images:Boot2.tga"
    void (*postDrawRoutine)();  // null: nothing
};

// Shows the pictures in order; each stays until Confirm or Back. The first fades in
// over one second, during which presses are ignored; a continue prompt appears after
// two seconds.
void Slideshow(const SlideshowEntry* entries);

// Overlays: the version line of the first boot picture, and the build, driver and
// OpenGL lines of the help picture.
void DrawBootOverlay();
void DrawHelpOverlay();

inline constexpr const char* kSlideshowPrompt = " Hit SPACE to continue ";
