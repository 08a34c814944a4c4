// The render suites' GL window, shared with this binary (the island's supertiles upload
// their textures).
#include "../render/GLTestSupport.cpp"
