# Each folder's sources are collected by pattern so that a new feature file
# needs no edit here. Sources under a qt/ subfolder are kept apart: they are
# the only ones that may include Qt.
function(qrl_collect out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# A static library of the sources in DIRS, or an interface target while none exist yet.
function(qrl_library name)
  cmake_parse_arguments(ARG "QT" "" "DIRS;LIBS" ${ARGN})
  qrl_collect(sources ${ARG_DIRS})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# A program of the sources in DIRS, when there are any.
function(qrl_program name)
  cmake_parse_arguments(ARG "QT" "" "DIRS;LIBS" ${ARGN})
  qrl_collect(sources ${ARG_DIRS})
  if(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    # Programs sit together at the top of the build folder.
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  endif()
endfunction()
