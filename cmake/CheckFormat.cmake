# The layout check (run by CTest): every C++ file of the project is as the root .clang-format lays
# it out, so that formatting a change (git clang-format) touches only the change. The layout is
# that of clang-format 14, the version the .clang-format was written for.
#
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<clang-format> -P cmake/CheckFormat.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format 14 was not found (scripts/setup-deps installs it)")
endif()
set(files "")
foreach(folder IN ITEMS app bench drawing engine foundation main platform printing results tests ui)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND files ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${files}
  RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Files not laid out as .clang-format says (format them with git clang-format):\n${report}")
endif()
list(LENGTH files count)
message(STATUS "${count} files laid out as .clang-format says")
