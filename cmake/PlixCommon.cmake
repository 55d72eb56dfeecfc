# Helpers shared by every subsystem's CMakeLists.
#
# The layout: each library owns one source folder and exports only that
# folder, as "<folder name>/<header>.h", through an include root of its own
# in the build tree (include/<target>/<folder name> links to the folder). A
# target that does not link a library, directly or through a public link,
# cannot include that library's headers. Every library and program is also
# listed for the layout check (tests/layout), which reads the list from
# layout.cmake in the build tree.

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

# Compiles a library's sources in batches of eight, one translation unit per
# batch: a build from scratch reads the Qt headers once per batch instead of
# once per source. A source that cannot share a unit (one that includes the
# glib headers, whose "signals" members clash with Qt's keyword) is marked
# SKIP_UNITY_BUILD_INCLUSION where it is listed.
function(plix_compile_in_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# Lists a target for the layout check. FOLDER: the source folder whose
# headers and sources it owns (all of them are checked); PREFIX: the include
# prefix under which others reach its headers (none for a program).
#   plix_layout_register(<target> [FOLDER <dir>] [PREFIX <prefix>])
function(plix_layout_register target)
  cmake_parse_arguments(ARG "" "FOLDER;PREFIX" "" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY PLIX_LAYOUT_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY PLIX_LAYOUT_FOLDER "${ARG_FOLDER}")
  set_property(TARGET ${target} PROPERTY PLIX_LAYOUT_PREFIX "${ARG_PREFIX}")
endfunction()

# Exports the current source folder as "<folder name>/..." to the target and,
# with scope PUBLIC or INTERFACE, to whoever links it.
#   plix_export_folder(<target> <PUBLIC|PRIVATE|INTERFACE>)
function(plix_export_folder target scope)
  get_filename_component(prefix ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${prefix} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
  plix_layout_register(${target} FOLDER ${CMAKE_CURRENT_SOURCE_DIR} PREFIX ${prefix})
endfunction()

# Declares an interface library that exports only the listed headers of the
# current source folder, as "<prefix>/<header>".
#   plix_add_header_library(<name> PREFIX <prefix> HEADERS ... [LIBS ...])
function(plix_add_header_library name)
  cmake_parse_arguments(ARG "" "PREFIX" "HEADERS;LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root}/${ARG_PREFIX})
  foreach(header ${ARG_HEADERS})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${ARG_PREFIX}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${name} INTERFACE ${root})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  plix_layout_register(${name} PREFIX ${ARG_PREFIX})
  set_property(TARGET ${name} PROPERTY PLIX_LAYOUT_HEADERS ${ARG_HEADERS})
endfunction()

# Declares one subsystem static library, made of the current source folder.
#   plix_add_subsystem(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(plix_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  plix_export_folder(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  plix_set_warnings(${name})
  plix_compile_in_batches(${name})
endfunction()

# Declares a program made of the current source folder.
#   plix_add_program(<name> SOURCES ... [LIBS ...])
function(plix_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  plix_set_warnings(${name})
  plix_layout_register(${name} FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Writes the list the layout check reads: for every listed target its
# folder, include prefix, sources (or exported headers), include folders and
# links. The check itself looks at every source and header under the folder
# as well.
function(plix_write_layout_manifest file)
  get_property(targets GLOBAL PROPERTY PLIX_LAYOUT_TARGETS)
  set(text "# Written by plix_write_layout_manifest; read by the layout check.\n")
  string(APPEND text "set(LAYOUT_TARGETS ${targets})\n")
  foreach(target ${targets})
    get_target_property(folder ${target} PLIX_LAYOUT_FOLDER)
    get_target_property(prefix ${target} PLIX_LAYOUT_PREFIX)
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own_includes ${target} INCLUDE_DIRECTORIES)
      list(APPEND includes ${own_includes})
    endif()
    list(FILTER includes EXCLUDE REGEX "NOTFOUND$|^\\$<")
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    list(APPEND links ${interface_links})
    list(FILTER links EXCLUDE REGEX "NOTFOUND$|^\\$<")
    list(REMOVE_DUPLICATES links)
    set(files)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${target} SOURCES)
      foreach(source ${sources})
        if(source MATCHES "\\.(h|cpp)$")
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
          list(APPEND files ${source})
        endif()
      endforeach()
    else()
      get_target_property(headers ${target} PLIX_LAYOUT_HEADERS)
      foreach(header ${headers})
        list(APPEND files ${source_dir}/${header})
      endforeach()
    endif()
    string(APPEND text "set(LAYOUT_${target}_FOLDER \"${folder}\")\n")
    string(APPEND text "set(LAYOUT_${target}_PREFIX \"${prefix}\")\n")
    string(APPEND text "set(LAYOUT_${target}_LINKS \"${links}\")\n")
    string(APPEND text "set(LAYOUT_${target}_FILES \"${files}\")\n")
    string(APPEND text "set(LAYOUT_${target}_INCLUDES \"${includes}\")\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
