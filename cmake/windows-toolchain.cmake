# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles Kıymet for Windows x86-64 with Debian's mingw-w64 compilers (posix threads)
# against the Qt that scripts/build-windows-qt builds. The Qt prefix is KIYMET_WINDOWS_QT when set
# (in the environment or the cache), else the one that script last installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_target}-g++-posix)
set(CMAKE_RC_COMPILER ${_target}-windres)

if(NOT KIYMET_WINDOWS_QT)
    if(DEFINED ENV{KIYMET_WINDOWS_QT})
        set(KIYMET_WINDOWS_QT $ENV{KIYMET_WINDOWS_QT})
    else()
        execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-windows-qt --prefix
                        OUTPUT_VARIABLE KIYMET_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
endif()
if(NOT EXISTS "${KIYMET_WINDOWS_QT}/lib/cmake/Qt6")
    message(FATAL_ERROR "No Qt for Windows at '${KIYMET_WINDOWS_QT}': "
                        "run scripts/install-deps --windows, which builds it")
endif()
# try_compile projects read the toolchain again without the cache.
set(ENV{KIYMET_WINDOWS_QT} ${KIYMET_WINDOWS_QT})
set(KIYMET_WINDOWS_QT ${KIYMET_WINDOWS_QT} CACHE PATH "Qt for Windows, from scripts/build-windows-qt")

set(CMAKE_FIND_ROOT_PATH /usr/${_target} ${KIYMET_WINDOWS_QT})
set(CMAKE_PREFIX_PATH ${KIYMET_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt's build tools (moc, rcc, uic) are the host's own Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# ctest runs each test program through Wine, in a prefix of the build's own, with this Qt's DLLs
# on its path (scripts/wine-run).
find_program(KIYMET_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env KIYMET_WINDOWS_QT=${KIYMET_WINDOWS_QT}
    KIYMET_WINEPREFIX=${CMAKE_BINARY_DIR}/wine ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
