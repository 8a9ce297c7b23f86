#pragma once
// Shared libraries loaded when they are first needed rather than at start-up (the printer's,
// the archive reader's): a library opened and each of its calls found, or nothing.

#include <dlfcn.h>

// Looks the call up in the library as the function pointer's type; false when it has none.
template <class Function> bool FindCall(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Opens the library by its soname and, with findAll, finds its calls; the library stays
// loaded for the rest of the run. False (the library closed again) when it cannot be
// opened or lacks one of them.
template <class FindAll> bool LoadLibrary(const char* soname, FindAll&& findAll) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    if (!findAll(library)) {
        dlclose(library);
        return false;
    }
    return true;
}
