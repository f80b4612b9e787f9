# libsodium has no CMake build of its own: its C files built for the NDK with the portable code
# only (no assembly), as its configure script would on a target it does not know.
file(GLOB_RECURSE _sodium_src "${DEPS}/libsodium/src/libsodium/*.c")
add_library(sodium STATIC ${_sodium_src})
set(_sodium_inc "${DEPS}/libsodium/src/libsodium/include")
# version.h is made from version.h.in by configure; the same substitution here.
file(READ "${_sodium_inc}/sodium/version.h.in" _version)
string(REPLACE "@VERSION@" "1.0.18" _version "${_version}")
string(REPLACE "@SODIUM_LIBRARY_VERSION_MAJOR@" "10" _version "${_version}")
string(REPLACE "@SODIUM_LIBRARY_VERSION_MINOR@" "3" _version "${_version}")
string(REPLACE "@SODIUM_LIBRARY_MINIMAL_DEF@" "" _version "${_version}")
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/sodium-include/sodium/version.h" "${_version}")
target_include_directories(sodium
  PUBLIC "${_sodium_inc}" "${CMAKE_CURRENT_BINARY_DIR}/sodium-include"
  PRIVATE "${_sodium_inc}/sodium")
target_compile_definitions(sodium
  PUBLIC SODIUM_STATIC
  PRIVATE CONFIGURED=1 NATIVE_LITTLE_ENDIAN=1 HAVE_PTHREAD=1 HAVE_MMAP=1 HAVE_MLOCK=1 HAVE_MPROTECT=1
          HAVE_POSIX_MEMALIGN=1 HAVE_SYS_MMAN_H=1 HAVE_ATOMIC_OPS=1 HAVE_WEAK_SYMBOLS=1 HAVE_ARC4RANDOM=1
          HAVE_ARC4RANDOM_BUF=1 HAVE_C_VARARRAYS=1)
target_compile_options(sodium PRIVATE -Wno-unused-function -Wno-unknown-pragmas)
