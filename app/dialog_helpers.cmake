# Dialog helpers: the portable text rules and the Win32 fillers, date exchange and browser.
dvg_core_library(dvg_dialog_helpers_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_helpers_text.cpp
  DEPS dvg_app_core)
dvg_win_library(dvg_dialog_helpers SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_helpers.cpp
  DEPS dvg_dialog_helpers_core dvg_app_shell_core dvg_reports_core dvg_client dvg_framework shell32)
