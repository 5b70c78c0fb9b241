# A Windows program's resources: the icon, the version block and the manifest
# (app/win/), compiled by windres into the .exe.
#   morvane_windows_resources(TARGET "DESCRIPTION")
function(morvane_windows_resources target description)
  set(PROGRAM_NAME ${target})
  set(PROGRAM_DESCRIPTION "${description}")
  set(PROGRAM_ICON "${PROJECT_SOURCE_DIR}/assets/morvane.ico")
  set(PROGRAM_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  configure_file(${PROJECT_SOURCE_DIR}/app/win/morvane.manifest.in ${PROGRAM_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/app/win/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${PROGRAM_ICON} ${PROGRAM_MANIFEST})
endfunction()
