#include "../render/GLTestSupport.cpp"
