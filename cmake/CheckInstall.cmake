# The install check (run by CTest): after a build of the program's target alone (as scripts/run
# builds it), an install into an empty prefix lays the program folder out with working
# databases, the icons and a desktop entry, in English and Japanese, that starts the installed
# executable; a second install over that folder in use replaces the executable and keeps the
# databases, the INI file and the registry file as they were. The prefix holds a blank, as home
# folders may.
#
#   cmake -DBUILD_DIR=<build> -DWORK=<scratch folder> -DSQLITE3=<sqlite3> -P cmake/CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/my apps")
set(folder "${prefix}/lib/Panelo2")
set(failures "")

function(install_into)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
  endif()
endfunction()

macro(fail text)
  string(APPEND failures "\n  ${text}")
endmacro()

# The file begins with these bytes (hex).
function(check_magic file magic)
  if(NOT EXISTS "${file}")
    fail("missing: ${file}")
  else()
    string(LENGTH "${magic}" n)
    math(EXPR n "${n} / 2")
    file(READ "${file}" head LIMIT ${n} HEX)
    if(NOT head STREQUAL magic)
      fail("${file} begins with ${head}, not ${magic}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# What the full build made besides the program's target is taken away first: the icons are
# made again by the program's target, or the install cannot find them.
file(REMOVE_RECURSE "${BUILD_DIR}/main/icons")
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target Panelo2
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the program's target failed (${rc}):\n${out}${err}")
endif()
install_into()
set(elf 7f454c46)
set(png 89504e470d0a1a0a)
set(sqlite 53514c69746520666f726d6174203300)   # "SQLite format 3\0"
check_magic("${folder}/Panelo2" ${elf})
check_magic("${folder}/Panelo2.mdb" ${sqlite})
check_magic("${folder}/Panelo2保存.mdb" ${sqlite})
foreach(f Panelo2.ini HKEY_LOCAL_MACHINE.reg)
  if(NOT EXISTS "${folder}/${f}")
    fail("missing: ${folder}/${f}")
  endif()
endforeach()
foreach(size 48 256)
  check_magic("${prefix}/share/icons/hicolor/${size}x${size}/apps/panelo2.png" ${png})
endforeach()
execute_process(COMMAND ${SQLITE3} "${folder}/Panelo2.mdb" "SELECT COUNT(*) FROM システム設定"
  OUTPUT_VARIABLE rows OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rows STREQUAL "1")
  fail("the installed working database has ${rows} settings rows, not 1")
endif()

set(entry "${prefix}/share/applications/panelo2.desktop")
if(EXISTS "${entry}")
  file(STRINGS "${entry}" lines ENCODING UTF-8)
  foreach(expected "[Desktop Entry]" "Type=Application" "Name=Panelo2" "Name[ja]=Panelo2"
                   "Comment[ja]=長方形の母材から部材をどう切り取るかを計算します" "Exec=\"${folder}/Panelo2\""
                   "TryExec=${folder}/Panelo2" "Icon=panelo2")
    if(NOT expected IN_LIST lines)
      fail("${entry} lacks the line ${expected}")
    endif()
  endforeach()
else()
  fail("missing: ${entry}")
endif()

# In use: a save made, the settings and the registry file changed, the executable damaged.
set(kept Panelo2.mdb Panelo2保存.mdb Panelo2.ini HKEY_LOCAL_MACHINE.reg)
file(SHA256 "${folder}/Panelo2" installed)
execute_process(COMMAND ${SQLITE3} "${folder}/Panelo2.mdb" "UPDATE システム設定 SET 表示母材 = 7" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not change the installed working database")
endif()
foreach(f Panelo2保存.mdb Panelo2.ini HKEY_LOCAL_MACHINE.reg Panelo2)
  file(APPEND "${folder}/${f}" "changed by the user")
endforeach()
foreach(f IN LISTS kept)
  file(SHA256 "${folder}/${f}" before_${f})
endforeach()
install_into()
foreach(f IN LISTS kept)
  file(SHA256 "${folder}/${f}" after)
  if(NOT after STREQUAL before_${f})
    fail("the install over the folder replaced ${f}")
  endif()
endforeach()
file(SHA256 "${folder}/Panelo2" replaced)
if(NOT replaced STREQUAL installed)
  fail("the install over the folder left the changed executable")
endif()

if(failures)
  message(FATAL_ERROR "The install:${failures}")
endif()
file(REMOVE_RECURSE "${WORK}")
