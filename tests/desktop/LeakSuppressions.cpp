// Mesa's drivers keep some allocations for the life of the process (the EGL display, compiled shader
// code, the software rasteriser's threads), which LeakSanitizer reports as leaks in sanitizer builds.
// Only the driver libraries are named here, never the game's own code.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libgbm.so\n";
}

namespace {

// Each test opens and closes its own window, and SDL unloads the GL driver when the last one closes. A
// leak the driver left behind is then reported from an "<unknown module>" that no suppression can name.
// Keeping the driver's libraries loaded for the whole program leaves their names on every report.
const bool driversStayLoaded = [] {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libGL.so.1",
                            "libgbm.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();

}  // namespace
