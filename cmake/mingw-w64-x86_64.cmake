# Cross-compiling for Windows x86-64 with Debian's MinGW-w64 (the POSIX thread model, which std::thread needs).
# QEV_WINDOWS_PREFIX names the prefix of the libraries built by scripts/build-windows-libs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QEV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QEV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QEV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QEV_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${QEV_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${QEV_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT QEV_WINDOWS_PREFIX AND DEFINED ENV{QEV_WINDOWS_PREFIX})
  set(QEV_WINDOWS_PREFIX $ENV{QEV_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${QEV_MINGW_TRIPLET} ${QEV_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the prefix's own .pc files, never the build machine's.
if(QEV_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${QEV_WINDOWS_PREFIX}/lib/pkgconfig:${QEV_WINDOWS_PREFIX}/share/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
# Programs built here run under wine.
find_program(QEV_WINE NAMES wine wine64)
if(QEV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEV_WINE})
endif()
