# The installed layout: the programs (install rules beside their targets), the bundle resources in
# share/tallisk, and the desktop's entry (naming the installed program), form file type and icon.
#
# share/tallisk is the build's resources folder as real files: the generated files and the linked
# source entries alike, walked when installing so that whatever the build adds there follows.
# Left out are the inputs the build makes its files from, which the programs never read, and
# hidden files (version control's). This file runs again at install time for that walk.
if(DEFINED TALLISK_INSTALL_RESOURCES)
  file(GLOB_RECURSE entries FOLLOW_SYMLINKS LIST_DIRECTORIES false RELATIVE "${TALLISK_INSTALL_RESOURCES}"
    "${TALLISK_INSTALL_RESOURCES}/*")
  list(SORT entries)
  foreach(entry IN LISTS entries)
    set(left_out FALSE)
    if("/${entry}" MATCHES "/\\.")
      set(left_out TRUE)
    endif()
    foreach(input IN LISTS TALLISK_RESOURCE_INPUTS)
      string(FIND "${entry}/" "${input}/" at)
      if(at EQUAL 0)
        set(left_out TRUE)
      endif()
    endforeach()
    if(left_out)
      continue()
    endif()
    file(REAL_PATH "${TALLISK_INSTALL_RESOURCES}/${entry}" source)
    get_filename_component(folder "${entry}" DIRECTORY)
    get_filename_component(name "${entry}" NAME)
    file(INSTALL "${source}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TALLISK_INSTALL_SHARE}/${folder}"
      RENAME "${name}" USE_SOURCE_PERMISSIONS)
  endforeach()

  # The desktop entry starts the installed program by its absolute path: a file manager finds it
  # whatever the session's PATH holds (a user prefix's bin often joins it only at the next login).
  # A path with characters the entry's command line reserves is quoted, and written with the
  # escapes of the entry's string values.
  set(program "${CMAKE_INSTALL_PREFIX}/${TALLISK_INSTALL_BINDIR}/tallisk")
  if(IS_ABSOLUTE "${TALLISK_INSTALL_BINDIR}")
    set(program "${TALLISK_INSTALL_BINDIR}/tallisk")
  endif()
  if(program MATCHES "[] \t\n\"'\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" program "${program}")
    string(REPLACE "\"" "\\\"" program "${program}")
    string(REPLACE "`" "\\`" program "${program}")
    string(REPLACE "$" "\\$" program "${program}")
    set(program "\"${program}\"")
  endif()
  string(REPLACE "%" "%%" program "${program}")
  string(REPLACE "\\" "\\\\" program "${program}")
  file(READ "${TALLISK_DESKTOP_ENTRY}" entry)
  string(REGEX MATCH "\nExec=[^\n]*" exec_line "${entry}")
  if(NOT exec_line)
    message(FATAL_ERROR "${TALLISK_DESKTOP_ENTRY} has no Exec line")
  endif()
  string(REPLACE "${exec_line}" "\nExec=${program} %F" entry "${entry}")
  get_filename_component(entry_name "${TALLISK_DESKTOP_ENTRY}" NAME)
  file(WRITE "${TALLISK_DESKTOP_ENTRY_BUILT}/${entry_name}" "${entry}")
  file(INSTALL "${TALLISK_DESKTOP_ENTRY_BUILT}/${entry_name}"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/${TALLISK_INSTALL_DATADIR}/applications")
  return()
endif()

include(GNUInstallDirs)

set(TALLISK_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/desktop)
install(CODE "
  set(TALLISK_INSTALL_RESOURCES \"${CMAKE_BINARY_DIR}/resources\")
  set(TALLISK_INSTALL_SHARE \"${CMAKE_INSTALL_DATADIR}/tallisk\")
  set(TALLISK_RESOURCE_INPUTS forms/src refdata help/help.html)
  set(TALLISK_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(TALLISK_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(TALLISK_DESKTOP_ENTRY \"${TALLISK_DESKTOP_DIR}/tallisk.desktop\")
  set(TALLISK_DESKTOP_ENTRY_BUILT \"${CMAKE_BINARY_DIR}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_FILE})

install(FILES ${TALLISK_DESKTOP_DIR}/tallisk-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME tallisk.xml)
install(FILES ${TALLISK_DESKTOP_DIR}/tallisk.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
