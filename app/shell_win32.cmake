# The console on Win32: application object, login, document, views, frames; the executable.
dvg_win_library(dvg_app_shell SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dvg_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dvg_doc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports/report_command_doc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dvg_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dvg_view_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_displays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timeline_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports/report_print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_frame.cpp
  DEPS dvg_app_shell_core dvg_timeline_core dvg_reports_core dvg_app_settings dvg_app_password dvg_app_dataside dvg_client
       dvg_reports dvg_report_charts dvg_framework_docview dvg_chart dvg_validate dvg_dialogs_report dvg_dialogs_config dvg_dialogs_prefs dvg_rules dvg_mail ws2_32 shell32 comctl32)
if(DVG_WIN32)
  add_executable(Dvg WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_SOURCE_DIR}/res/dvg.rc)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/res/dvg.rc PROPERTIES OBJECT_DEPENDS "${DVG_RC_INPUTS}")
  target_link_libraries(Dvg PRIVATE dvg_app_shell)
  # The tip of the day reads "Dvg.tip" from the console's folder.
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Dvg.tip
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/res/Dvg.tip ${CMAKE_CURRENT_BINARY_DIR}/Dvg.tip
    DEPENDS ${CMAKE_SOURCE_DIR}/res/Dvg.tip)
  add_custom_target(dvg_tip_file ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/Dvg.tip)
  add_dependencies(Dvg dvg_tip_file)
  # The data library stand-in goes beside the console (its own build copies it here).
  if(TARGET vurevid)
    add_dependencies(Dvg vurevid)
  endif()
endif()
