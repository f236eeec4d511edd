# Writes the desktop entry of an installed program folder: ENTRY (the file to write) starts EXEC
# (the executable's absolute path, in the program folder) and shows the icon named ICON from the
# icon theme. Run by the install, which knows the install prefix only then.
foreach(v ENTRY EXEC ICON)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "desktop_entry.cmake: ${v} is not set")
  endif()
endforeach()
get_filename_component(EXEC "${EXEC}" ABSOLUTE)   # a relative install prefix is the working folder's
# Exec takes the path quoted, with " ` $ and \ escaped inside the quotes and % doubled; every
# value of the file then doubles its backslashes.
string(REPLACE "\\" "\\\\" quoted "${EXEC}")
string(REGEX REPLACE "([\"`$])" "\\\\\\1" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\\" "\\\\" plain "${EXEC}")
file(WRITE "${ENTRY}" "[Desktop Entry]
Type=Application
Version=1.0
Name=Panelo2
Name[ja]=Panelo2
GenericName=Cutting layout planner
GenericName[ja]=板取り計算
Comment=Works out how rectangular parts are cut from stock sheets
Comment[ja]=長方形の母材から部材をどう切り取るかを計算します
Exec=\"${quoted}\"
TryExec=${plain}
Icon=${ICON}
Terminal=false
Categories=Office;
")
