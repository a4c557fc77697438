#include "support/GlDriverLeaks.h"

#include <dlfcn.h>

#include <initializer_list>

// Memory the GL driver keeps until the process ends is not ours (see lsan-driver.supp, the same list).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM-15.so\n";
}

namespace testsupport {

void PinGlDriverModules() {
  for (const char* module : {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
    dlopen(module, RTLD_NOW | RTLD_NODELETE);
  }
}

} // namespace testsupport
