# The installed layout: the programs (install rules beside their targets), the bundle resources in
# share/tallisk, and the desktop's entry, form file type and icon.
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
  return()
endif()

include(GNUInstallDirs)

install(CODE "
  set(TALLISK_INSTALL_RESOURCES \"${CMAKE_BINARY_DIR}/resources\")
  set(TALLISK_INSTALL_SHARE \"${CMAKE_INSTALL_DATADIR}/tallisk\")
  set(TALLISK_RESOURCE_INPUTS forms/src refdata help/help.html)
")
install(SCRIPT ${CMAKE_CURRENT_LIST_FILE})

set(TALLISK_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/desktop)
install(FILES ${TALLISK_DESKTOP_DIR}/tallisk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TALLISK_DESKTOP_DIR}/tallisk-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME tallisk.xml)
install(FILES ${TALLISK_DESKTOP_DIR}/tallisk.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
