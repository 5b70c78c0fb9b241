#pragma once
/* POSIX setenv and unsetenv (the tests set MORVANE_THREADS with them) over
   the Windows C runtime's _putenv_s; included in every file of a MinGW-w64
   build. */
#include <stdlib.h>
static inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value);
}
static inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
