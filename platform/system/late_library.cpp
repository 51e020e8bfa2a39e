#include "platform/system/late_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace device {

namespace {

[[noreturn]] void cannotLoad(const char* file) {
  const char* why = dlerror();
  std::fprintf(stderr, "kalvora: cannot load the shared library %s: %s\n", file, why ? why : "not found");
  // What the dynamic loader does with a library missing at the start; nothing the program made can
  // depend on a library it never had.
  std::_Exit(127);
}

}  // namespace

void openLateLibrary(LateLibrary& library) {
  std::call_once(library.once, [&library] {
    void* handle = dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) cannotLoad(library.file);
    library.resolve(handle);
  });
}

void* lateFunction(void* handle, const char* file, const char* name) {
  dlerror();
  void* function = dlsym(handle, name);
  if (!function) cannotLoad(file);
  return function;
}

}  // namespace device
