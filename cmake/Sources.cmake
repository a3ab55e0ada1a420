# Each folder's sources are collected by pattern, without its subfolders, so
# that a new feature file needs no edit here and a qt/ subfolder goes into a
# target of its own. Only the targets marked QT may include Qt: the qt/ folders,
# and the windows and mains of the installer, the uninstaller and the viewer.
function(qrl_collect out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# A static library of the sources in DIRS but not in EXCEPT, and of those in FILES (paths from
# the top of the source tree); an interface target while there are none yet.
function(qrl_library name)
  cmake_parse_arguments(ARG "QT" "" "DIRS;FILES;EXCEPT;LIBS" ${ARGN})
  qrl_collect(sources ${ARG_DIRS})
  list(TRANSFORM ARG_FILES PREPEND "${PROJECT_SOURCE_DIR}/")
  list(TRANSFORM ARG_EXCEPT PREPEND "${PROJECT_SOURCE_DIR}/")
  if(ARG_EXCEPT)
    list(REMOVE_ITEM sources ${ARG_EXCEPT})
  endif()
  list(APPEND sources ${ARG_FILES})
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
