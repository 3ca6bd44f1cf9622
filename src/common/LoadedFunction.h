#pragma once

// Functions of a library taken by their names at run time, where the program does not link
// the library: one it loads itself (dlopen), or one another library brought into the process
// (RTLD_DEFAULT). Not on Windows.
#include <dlfcn.h>

namespace zorvek {

// Sets function to the library's function called name; false, and function null, where the
// library has none.
template <typename Function> bool FindFunction(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace zorvek
