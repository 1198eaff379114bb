# The help service and the About box, driven in the test's own process with
# the program's resources.
add_executable(help_gui_tests
  help_test.cpp
  helpdriver.cpp
  modal.cpp
  screenshot.cpp
  ${PROJECT_SOURCE_DIR}/src/resources/keepwrite.rc
  ${PROJECT_SOURCE_DIR}/tests/support/fsfixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/testmain.cpp)
target_link_libraries(help_gui_tests PRIVATE gtest kw_ui)
target_include_directories(help_gui_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src
                           ${PROJECT_SOURCE_DIR}/src/resources)
# The pop-up tests read the pages built beside the program.
add_dependencies(help_gui_tests kw_help)
kw_gui_test(help_gui_tests TIMEOUT 120)
