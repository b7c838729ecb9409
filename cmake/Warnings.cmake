# Shared compile settings for every target of the project.
add_library(velqua_options INTERFACE)
target_compile_options(velqua_options INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Woverloaded-virtual
  -Wno-unused-parameter)
if(VELQUA_WERROR)
  target_compile_options(velqua_options INTERFACE -Werror)
endif()
if(VELQUA_SANITIZE)
  target_compile_options(velqua_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(velqua_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz build: every library carries libFuzzer's coverage counters, so the targets
# (linked with -fsanitize=fuzzer) see the code they drive, not only their own source.
# clang-14's function sanitizer does not go together with that instrumentation.
if(VELQUA_FUZZ_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELQUA_FUZZ_COVERAGE needs clang")
  endif()
  target_compile_options(velqua_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(VELQUA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(velqua_options INTERFACE -fno-sanitize=function)
endif()
# Line tables only, compressed: enough for the sanitizers' stack traces and a
# fraction of the disk that full debug information takes in every test binary.
if(VELQUA_COMPACT_DEBUG)
  target_compile_options(velqua_options INTERFACE -g1 -gz)
  target_link_options(velqua_options INTERFACE -gz -Wl,-z,pack-relative-relocs)
  # Thin archives: the static libraries point at their objects instead of
  # holding a second copy of them.
  set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endif()

# Adds every .cpp below DIR (recursively) to TARGET.
function(velqua_glob_sources target dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  target_sources(${target} PRIVATE ${_srcs})
endfunction()

# A static library of every .cpp below DIR; an interface library while DIR has none yet.
function(velqua_library name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    set(${name}_KIND PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(${name}_KIND INTERFACE PARENT_SCOPE)
  endif()
endfunction()
