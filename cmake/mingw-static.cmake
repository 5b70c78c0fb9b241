# Included right after project() in a MinGW-w64 build (the platform files,
# read after the toolchain file, would put the DLL import libraries first):
# find only static libraries, so that nothing links against a DLL.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# The C runtime's POSIX names that the code uses where Windows has them too
# (localtime_r over localtime_s).
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)
add_compile_options(-include ${CMAKE_CURRENT_LIST_DIR}/win-posix-env.h)
