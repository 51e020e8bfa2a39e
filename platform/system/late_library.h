// Shared libraries the program opens itself when it first needs them, instead of having the
// dynamic loader open them before main: SQLite and fontconfig cost nothing before the window is
// mapped. (Opening them on a thread of their own while the display starts costs more than it
// saves: with a second thread, every getc of the X input method's long compose table takes a
// lock.) A test or tool linked with the libraries themselves never uses this.
#pragma once

#include <mutex>

namespace device {

struct LateLibrary {
  const char* file;               // the library's soname, "libsqlite3.so.0"
  void (*resolve)(void* handle);  // finds the functions the program calls, with resolveLate
  std::once_flag once;
};

// Opens the library and resolves its functions, once, whichever thread comes first; the others
// wait for it. A library or function that is not there ends the program with a message that names
// it, as the dynamic loader ends a program at its start.
void openLateLibrary(LateLibrary& library);

// The function name of the library open at handle; ends the program when it has none.
void* lateFunction(void* handle, const char* file, const char* name);

template <typename Function>
void resolveLate(Function& function, void* handle, const char* file, const char* name) {
  function = reinterpret_cast<Function>(lateFunction(handle, file, name));
}

}  // namespace device
