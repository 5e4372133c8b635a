# The kinds of target that the project is made of.

set(VORN_BIN_DIR ${PROJECT_BINARY_DIR}/bin)
set(VORN_STAND_IN_DIR ${PROJECT_BINARY_DIR}/stand-ins)

# The shipped binaries and the stand-ins, without the tests.
add_custom_target(dlls)

# vorn_sources(<variable> <folder>...): the C and C++ files that lie directly in the folders.
function(vorn_sources variable)
  set(found)
  foreach(folder ${ARGN})
    file(GLOB files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
    list(APPEND found ${files})
  endforeach()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# vorn_import_library(<target> <definition file>): links a caller to the DLL that the file
# describes. The file lists stdcall names with their argument sizes, so a declaration that
# disagrees with it does not link.
function(vorn_import_library target definition)
  set(archive ${CMAKE_CURRENT_BINARY_DIR}/lib${target}.imports.a)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_DLLTOOL} --kill-at --temp-prefix ${target} -d ${definition} -l ${archive}
    DEPENDS ${definition} VERBATIM)
  add_custom_target(${target}_imports DEPENDS ${archive})
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_imports)
  target_link_libraries(${target} INTERFACE ${archive})
endfunction()

# vorn_dll(<target> <file name> <definition file> <source>...): a DLL with undecorated exports.
function(vorn_dll target file_name definition)
  add_library(${target} MODULE ${definition} ${ARGN})
  add_dependencies(dlls ${target})
  cmake_path(GET file_name STEM stem)
  cmake_path(GET file_name EXTENSION extension)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${stem} SUFFIX ${extension} LINKER_LANGUAGE CXX)
  target_link_options(${target} PRIVATE LINKER:--kill-at,--disable-stdcall-fixup)
endfunction()

# vorn_product(<file name> DESCRIPTION <text> FOLDERS <folder>... LINKS <target>... [COM_SERVER])
#
# One of the shipped binaries, exporting what <name>.def lists. It makes these targets:
#   <name>_core  the code in FOLDERS, in both builds
#   <name>_dll   the binary: the core and the entry files in win32/ (Windows only)
#   <name>       what a caller of the exports links: the import library, or natively the core
function(vorn_product file_name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "COM_SERVER" "DESCRIPTION" "FOLDERS;LINKS")
  cmake_path(GET file_name STEM name)
  vorn_sources(sources ${arg_FOLDERS})
  add_library(${name}_core STATIC ${sources})
  target_link_libraries(${name}_core PUBLIC common ${arg_LINKS})
  if(NOT WIN32)
    add_library(${name} ALIAS ${name}_core)
    return()
  endif()

  set(definition ${CMAKE_CURRENT_SOURCE_DIR}/${name}.def)
  set(self_register "")
  if(arg_COM_SERVER)
    set(self_register "VALUE \"OLESelfRegister\", \"\"")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.rc.in Version.rc @ONLY)
  vorn_sources(entry_files win32)
  vorn_dll(${name}_dll ${file_name} ${definition} ${entry_files}
    ${CMAKE_CURRENT_BINARY_DIR}/Version.rc)
  target_link_libraries(${name}_dll PRIVATE ${name}_core)
  set_target_properties(${name}_dll PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VORN_BIN_DIR})
  vorn_import_library(${name} ${definition})

  # Wine has what Windows XP lacks, so only the import table shows it.
  add_test(NAME ${name}_xp_imports COMMAND ${CMAKE_OBJDUMP} -p $<TARGET_FILE:${name}_dll>)
  set_tests_properties(${name}_xp_imports PROPERTIES
    FAIL_REGULAR_EXPRESSION "GetTickCount64|CancelIoEx|SRWLock|ConditionVariable|InitOnce|api-ms-")
  add_dependencies(dlls ${name}_imports)
endfunction()

# vorn_native_test(<name> FOLDERS <folder>... LINKS <target>...): a GoogleTest program that runs
# against the simulated platform.
function(vorn_native_test name)
  if(WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;LINKS")
  vorn_sources(sources ${arg_FOLDERS})
  add_executable(${name}_test ${sources})
  target_link_libraries(${name}_test PRIVATE ${arg_LINKS} test_support)
  add_test(NAME ${name} COMMAND ${name}_test --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# vorn_wine_host(<name> SOURCES <file>... LINKS <target>... [NULL_MODEM] [USB_PIPE]): a Windows
# host program. Each has a folder of its own, because the libraries read their settings from the
# host's folder. The options let it put a simulated device on a serial port, or on the USB.
function(vorn_wine_host name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NULL_MODEM;USB_PIPE" "" "SOURCES;LINKS")
  set(folder ${PROJECT_BINARY_DIR}/hosts/${name})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  if(arg_NULL_MODEM)
    target_link_libraries(${name} PRIVATE null_modem)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/null-modem)
  endif()
  if(arg_USB_PIPE)
    target_link_libraries(${name} PRIVATE usb_pipe)
    set(own_dlls $<TARGET_FILE:own_setupapi> $<TARGET_FILE:own_hid>)
    set_target_properties(${name} PROPERTIES LINK_DEPENDS "${own_dlls}")
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy ${own_dlls} ${folder} VERBATIM)
  endif()
  # The libraries build in no key: the host starts with the sample keys, as an integrator does.
  set(sample ${PROJECT_SOURCE_DIR}/settings/CardKeys.ini)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${sample})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${sample} ${folder} VERBATIM)
endfunction()

# vorn_wine_test(<name> ...): such a program as a test.
function(vorn_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  vorn_wine_host(${ARGV})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/hosts/${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 180 ENVIRONMENT GTEST_BRIEF=1)
endfunction()

# vorn_sample_keys(<target>): lets the target include "settings/SampleKeys.h", the sample
# CardKeys.ini as a text. The libraries build in no key, so whatever sells a card in a test, bench or
# fuzzer writes these.
function(vorn_sample_keys target)
  set(sample ${PROJECT_SOURCE_DIR}/settings/CardKeys.ini)
  set(generated ${PROJECT_BINARY_DIR}/generated)
  file(READ ${sample} sample_keys)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sample})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/SampleKeys.h.in
    ${generated}/settings/SampleKeys.h @ONLY)
  target_include_directories(${target} PRIVATE ${generated})
endfunction()
