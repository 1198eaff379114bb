# The help beside the program: the plain pages in the folder "help" and,
# where chmcmd (Free Pascal's CHM compiler) is installed, the compiled HTML
# Help file named by string 37.
set(KW_HELP_SOURCE ${CMAKE_CURRENT_LIST_DIR})
file(GLOB KW_HELP_PAGES CONFIGURE_DEPENDS ${KW_HELP_SOURCE}/*.htm ${KW_HELP_SOURCE}/*.css)
set(KW_HELP_PROJECT ${KW_HELP_SOURCE}/Keepwrt.hhp ${KW_HELP_SOURCE}/Keepwrt.hhc)
set(KW_HELP_PAGES_DIR ${CMAKE_CURRENT_BINARY_DIR}/help)
set(KW_HELP_PAGES_STAMP ${CMAKE_CURRENT_BINARY_DIR}/help.stamp)

add_custom_command(OUTPUT ${KW_HELP_PAGES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KW_HELP_PAGES_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KW_HELP_PAGES} ${KW_HELP_PAGES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${KW_HELP_PAGES_STAMP}
  DEPENDS ${KW_HELP_PAGES}
  COMMENT "Copying the help pages")
set(KW_HELP_OUTPUTS ${KW_HELP_PAGES_STAMP})

find_program(KW_CHMCMD chmcmd)
if(KW_CHMCMD)
  # chmcmd writes beside its project, so it works on a copy in the build.
  set(KW_HELP_WORK ${CMAKE_CURRENT_BINARY_DIR}/helpproject)
  set(KW_HELP_FILE ${CMAKE_CURRENT_BINARY_DIR}/Keepwrt.chm)
  add_custom_command(OUTPUT ${KW_HELP_FILE}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${KW_HELP_WORK}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KW_HELP_WORK}
    COMMAND ${CMAKE_COMMAND} -E copy ${KW_HELP_PAGES} ${KW_HELP_PROJECT} ${KW_HELP_WORK}
    COMMAND ${CMAKE_COMMAND} -E chdir ${KW_HELP_WORK} ${KW_CHMCMD} --verbosity 0 Keepwrt.hhp
    COMMAND ${CMAKE_COMMAND} -E copy ${KW_HELP_WORK}/Keepwrt.chm ${KW_HELP_FILE}
    DEPENDS ${KW_HELP_PAGES} ${KW_HELP_PROJECT}
    COMMENT "Compiling the help file")
  list(APPEND KW_HELP_OUTPUTS ${KW_HELP_FILE})
else()
  message(STATUS "chmcmd not found: the help is built as plain pages only")
endif()

add_custom_target(kw_help ALL DEPENDS ${KW_HELP_OUTPUTS})

# The About box comes from the help fragment of the resource script.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/resources/keepwrite.rc APPEND PROPERTY
  OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/src/resources/help.rc ${PROJECT_SOURCE_DIR}/src/resources/dialogs_ids.h)
