# Helpers shared by every subsystem's CMakeLists.

# Adds a subdirectory only when it has a CMakeLists.txt, so a subsystem can
# be brought in by simply creating its build file.
function(plix_add_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# Warnings for the project's own code.
function(plix_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Declares one subsystem static library.
#   plix_add_subsystem(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(plix_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  plix_set_warnings(${name})
endfunction()
