// Mesa's drivers keep some allocations for the life of the process (the EGL display, compiled shader
// code, the software rasteriser's threads), which LeakSanitizer reports as leaks in sanitizer builds.
// Only the driver libraries are named here, never the game's own code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libgbm.so\n";
}
