// The X, D-Bus, Mesa and SDL libraries keep process-lifetime allocations that the
// leak checker of a sanitizer build would report; they are not ours. Linked into
// every test binary and the art viewer.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libGL.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n";
}
