// The XML library, linked into the program, calls the maths library's fmod in one place:
// its XPath evaluator's mod, which Tapolog never asks for. That one reference would load the
// maths library at every start, so the link sends it here (--wrap=fmod), and the library is
// loaded when fmod is first called.

#include "platform/LoadedLibrary.h"

#include <limits>

extern "C" double __wrap_fmod(double x, double y) {
    using Fmod = double (*)(double, double);
    static Fmod fmod = [] {
        Fmod found = nullptr;
        LoadLibrary("libm.so.6", [&](void* library) { return FindCall(library, "fmod", found); });
        return found;
    }();
    return fmod ? fmod(x, y) : std::numeric_limits<double>::quiet_NaN();
}
