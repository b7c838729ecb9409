# Shared compile settings for every target of the project.
add_library(velqua_options INTERFACE)
target_compile_options(velqua_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
  -Wno-unused-parameter)
if(VELQUA_WERROR)
  target_compile_options(velqua_options INTERFACE -Werror)
endif()
if(VELQUA_SANITIZE)
  target_compile_options(velqua_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(velqua_options INTERFACE -fsanitize=address,undefined)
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
