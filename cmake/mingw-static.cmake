# Included right after project() in a MinGW-w64 build (the platform files,
# read after the toolchain file, would put the DLL import libraries first):
# find only static libraries, so that nothing links against a DLL.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
