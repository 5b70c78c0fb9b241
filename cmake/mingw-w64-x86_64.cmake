# Cross-build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, for std::thread), every library linked in statically so that the
# .exe runs on a clean Windows with no DLL beside it. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# The target's own libraries: MinGW's (zlib from libz-mingw-w64-dev) and the
# ones built from Debian's source packages (MORVANE_WIN_DEPS, see
# scripts/windows-deps.sh).
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${MORVANE_WIN_DEPS} ${MORVANE_WIN_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ZLIB_USE_STATIC_LIBS ON)
# Qt for the target (MORVANE_WIN_QT, see scripts/windows-qt.sh): static, its
# moc, rcc and uic the host's own (qt6-base-dev-tools, the same version).
if(MORVANE_WIN_QT)
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  list(APPEND CMAKE_PREFIX_PATH ${MORVANE_WIN_QT})
endif()
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/mingw-static.cmake)
if(MORVANE_WIN_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${MORVANE_WIN_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests (and the tests' discovery) run the .exe files through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
