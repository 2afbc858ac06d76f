# The include check behind the one-way links: every library may include its own headers and
# those of the libraries it links, directly or through them, and nothing else. The build runs
# the check for each library before compiling it, so an include across a missing link stops
# the build with the file and the line's header named.

# quorvel_platform_text lives in src/platform/text; quorvel_platform_base is src/platform itself.
function(quorvel_library_folder target out)
  string(REGEX REPLACE "^quorvel_" "" name "${target}")
  if(name STREQUAL "platform_base")
    set(folder platform)
  else()
    string(REPLACE "_" "/" folder "${name}")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# The project libraries `target` links, itself included, directly or through others.
function(quorvel_linked_libraries target out)
  set(seen "")
  set(pending "${target}")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET "${current}")
      continue()
    endif()
    list(APPEND seen "${current}")
    get_target_property(links "${current}" INTERFACE_LINK_LIBRARIES)
    if(links)
      foreach(link IN LISTS links)
        if(link MATCHES "^quorvel_")
          list(APPEND pending "${link}")
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# Adds the check of `target`'s files against the folders of `linked`, run before it compiles.
function(quorvel_add_include_check target linked sources local_roots)
  set(allowed "")
  foreach(library IN LISTS linked)
    quorvel_library_folder(${library} linkedFolder)
    list(APPEND allowed "${linkedFolder}")
  endforeach()
  set(watched ${sources})
  foreach(root IN LISTS local_roots)
    file(GLOB_RECURSE local_headers CONFIGURE_DEPENDS ${root}/*.h)
    list(APPEND watched ${local_headers})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layering)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTARGET=${target} "-DALLOWED=${allowed}" "-DSOURCES=${sources}"
            -DSRC_ROOT=${PROJECT_SOURCE_DIR}/src "-DLOCAL_ROOTS=${local_roots}" -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${watched} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking the includes of ${target} against its links"
    VERBATIM)
  add_custom_target(${target}_layering ALL DEPENDS ${stamp})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    add_dependencies(${target} ${target}_layering)
  endif()
endfunction()

function(quorvel_check_layering)
  foreach(target IN LISTS ARGN)
    quorvel_library_folder(${target} folder)
    quorvel_linked_libraries(${target} linked)
    file(GLOB sources CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    quorvel_add_include_check(${target} "${linked}" "${sources}" "")
  endforeach()
endfunction()

# The same check for every program defined in the calling directory (main.cpp, the tests, the
# benchmarks): its sources, and the headers of its own under `local_roots`, against the project
# libraries it links, directly or through them.
function(quorvel_check_program_includes local_roots)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(direct ${target} LINK_LIBRARIES)
    set(linked "")
    foreach(link IN LISTS direct)
      if(link MATCHES "^quorvel_")
        quorvel_linked_libraries(${link} through)
        list(APPEND linked ${through})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES linked)
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    set(sources "")
    foreach(source IN LISTS target_sources)
      get_filename_component(absolute "${source}" ABSOLUTE BASE_DIR "${target_dir}")
      list(APPEND sources "${absolute}")
    endforeach()
    quorvel_add_include_check(${target} "${linked}" "${sources}" "${local_roots}")
  endforeach()
endfunction()
