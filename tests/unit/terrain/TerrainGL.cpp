// The render suites' GL window, shared with this binary.
#include "../render/GLTestSupport.cpp"
