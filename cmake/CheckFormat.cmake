# The layout check (run by CTest): every C++ file of the project is as the root .clang-format lays
# it out, so that formatting a change (git clang-format) touches only the change. The layout is
# that of clang-format 14, the version the .clang-format was written for.
#
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<clang-format> -P cmake/CheckFormat.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format 14 was not found (scripts/setup-deps installs it)")
endif()
# Another version lays the same .clang-format out differently: it would report files that are right.
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version_text RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version_text MATCHES "version ([0-9]+)\\.")
  message(FATAL_ERROR "${CLANG_FORMAT} does not say its version; the layout is checked with clang-format 14")
endif()
if(NOT CMAKE_MATCH_1 EQUAL 14)
  string(STRIP "${version_text}" version_text)
  message(FATAL_ERROR "The layout is checked with clang-format 14, but ${CLANG_FORMAT} is another version "
    "(${version_text}): install clang-format-14 (scripts/setup-deps does)")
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
