# Libraries with include roots of their own. A library's headers are reached under its folder's
# name ("hw/ega.h", "win1/win1.h") only through a root that holds that folder's headers and nothing
# else, which the library gives to those that link it: a file that includes a header of a library
# it does not link (a layer above, a program beside it) does not build, natively or in a browser.

# The include root of `target`: links to the headers (*.h, or the HEADERS named, less those
# EXCEPT names) of `dir`, under the folder's name (or NAME), in a folder of the build tree of its
# own (ROOT names it when a target has two).
function(pc_include_root target dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAME;SCOPE;ROOT" "HEADERS;EXCEPT")
  if(NOT arg_NAME)
    get_filename_component(arg_NAME ${dir} NAME)
  endif()
  if(NOT arg_SCOPE)
    set(arg_SCOPE PUBLIC)
  endif()
  if(NOT arg_ROOT)
    set(arg_ROOT ${target})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include_roots/${arg_ROOT})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${arg_NAME})
  if(arg_HEADERS)
    list(TRANSFORM arg_HEADERS PREPEND ${dir}/ OUTPUT_VARIABLE headers)
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  endif()
  list(TRANSFORM arg_EXCEPT PREPEND ${dir}/)
  if(arg_EXCEPT)
    list(REMOVE_ITEM headers ${arg_EXCEPT})
  endif()
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${arg_NAME}/${file} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${arg_SCOPE} ${root})
endfunction()

# A static library of the sources of `dir` (this folder unless given), with its include root.
# INTERNAL headers are its own sources' alone: they are not in the root it gives. Position-
# independent: the programs export it to the window module.
function(pc_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR;NAME" "INTERNAL")
  if(NOT arg_DIR)
    set(arg_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${arg_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${arg_DIR}/main.cpp)  # a folder's program, not its library
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(NOT arg_NAME)
    get_filename_component(arg_NAME ${arg_DIR} NAME)
  endif()
  pc_include_root(${target} ${arg_DIR} NAME ${arg_NAME} EXCEPT ${arg_INTERNAL})
  if(arg_INTERNAL)
    pc_include_root(${target} ${arg_DIR} NAME ${arg_NAME} SCOPE PRIVATE ROOT ${target}_internal
                    HEADERS ${arg_INTERNAL})
  endif()
endfunction()

# `target` calls the shared library `file` (the first of the list that is one) through
# lazy/lazy_library.h: it is told the library's name for the loader (its SONAME) as
# PC_<NAME>_SONAME, and is not linked with it.
function(pc_lazy_library target name)
  foreach(file ${ARGN})
    if(file MATCHES "\\.so")
      execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE headers ERROR_QUIET)
      if(headers MATCHES "SONAME +([^\n]+)")
        target_compile_definitions(${target} PRIVATE PC_${name}_SONAME="${CMAKE_MATCH_1}")
        # The package depends on it all the same (packaging/package.cmake).
        set_property(GLOBAL APPEND PROPERTY PC_LAZY_LIBRARIES ${file})
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "no shared library for ${name} in: ${ARGN}")
endfunction()
