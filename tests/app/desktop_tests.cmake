# Desktop tests: Qt Test in real windows under Xvfb (the offscreen Qt
# platform has no OpenGL). One test binary; each test class is a ctest test
# of its own, run under its own X server.
find_package(Qt6 REQUIRED COMPONENTS Test)
find_program(KROVANE_XVFB_RUN xvfb-run REQUIRED)

file(GLOB _desktop_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
add_executable(desktop_tests ${_desktop_test_sources})
set_target_properties(desktop_tests PROPERTIES AUTOMOC ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/app)
target_link_libraries(desktop_tests PRIVATE krovane_desktop krovane_test_support Qt6::Test)
# The view looks for ref.rgb beside the running program.
configure_file(${PROJECT_SOURCE_DIR}/resources/ref.rgb ${CMAKE_CURRENT_BINARY_DIR}/app/ref.rgb
  COPYONLY)

set(_desktop_config ${CMAKE_CURRENT_BINARY_DIR}/app/config)  # never the user's profile
# The sanitizer settings of the other tests, less the strict string checks:
# libxkbcommon (under Qt's xcb platform) strndup()s buffers that end without a
# terminator, which is allowed but fails that check.
set(_desktop_env ${KROVANE_TEST_ENV})
list(TRANSFORM _desktop_env REPLACE "strict_string_checks=1" "strict_string_checks=0")
foreach(_class logic startup loading options interaction focus files)
  add_test(NAME desktop.${_class}
    COMMAND ${KROVANE_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
      $<TARGET_FILE:desktop_tests> ${_class})
  set_tests_properties(desktop.${_class} PROPERTIES
    ENVIRONMENT "${_desktop_env};QT_QPA_PLATFORM=xcb;QT_QPA_PLATFORMTHEME=;XDG_CONFIG_HOME=${_desktop_config}/${_class}"
    # xvfb-run -a can pick the same display for two servers started at once.
    RESOURCE_LOCK xvfb
    TIMEOUT 300)
endforeach()
