# Splash window, tip of the day and About box: the portable tip-file and About texts, and the
# three windows, which the console's shell links.
dvg_core_library(dvg_app_splash_core SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tip_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_text.cpp
  DEPS dvg_app_core)
dvg_win_library(dvg_app_splash SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tip_of_day.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_box.cpp
  DEPS dvg_app_splash_core dvg_app_settings dvg_dialogs_config dvg_framework)
if(TARGET dvg_app_shell)
  target_link_libraries(dvg_app_shell PUBLIC dvg_app_splash)
endif()
