# The Qt desktop program, krovane-window: the Qt back end of the platform
# layer and the application shell, as a library that the program and the
# desktop tests link, plus the install step. Included by app/CMakeLists.txt
# when KROVANE_GUI is on; its presence replaces no_desktop.cpp. It lives
# beside krovane (and ref.rgb), which starts it for the window form.
find_package(Qt6 REQUIRED COMPONENTS Widgets OpenGL Gui)

add_library(krovane_desktop STATIC
  ${PROJECT_SOURCE_DIR}/platform/qt/gl_window.cpp
  ${PROJECT_SOURCE_DIR}/platform/qt/qt_file_chooser.cpp
  ${PROJECT_SOURCE_DIR}/platform/qt/qt_input.cpp
  ${PROJECT_SOURCE_DIR}/platform/qt/qt_notifier.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/about_box.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cube_doc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/desktop_resources.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dialog_units.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/main_frame.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/options_dialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/profile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/splash_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/viewer_app.cpp
  ${PROJECT_SOURCE_DIR}/resources/krovane.qrc)
set_target_properties(krovane_desktop PROPERTIES AUTOMOC ON AUTORCC ON)
target_link_libraries(krovane_desktop PUBLIC krovane_core Qt6::Widgets Qt6::OpenGL Qt6::Gui)

add_executable(krovane-window ${CMAKE_CURRENT_SOURCE_DIR}/window_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/desktop_main.cpp)
target_link_libraries(krovane-window PRIVATE krovane_desktop)
set_target_properties(krovane-window PROPERTIES AUTOMOC ON)

# Redraws the pictures in resources/ (not part of the build):
#   cmake --build BUILD --target krovane_pictures
add_executable(krovane_draw_pictures EXCLUDE_FROM_ALL
  ${PROJECT_SOURCE_DIR}/resources/draw_pictures.cpp)
target_link_libraries(krovane_draw_pictures PRIVATE Qt6::Gui)
add_custom_target(krovane_pictures
  COMMAND krovane_draw_pictures ${PROJECT_SOURCE_DIR}/resources
  COMMENT "Drawing the icon, the toolbar strip and the splash picture")
