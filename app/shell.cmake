# The application shell's portable rules: clock seam, request functions, report document state
# and refresh engine, main frame rules.
dvg_core_library(dvg_app_shell_core SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_doc_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_rules.cpp
  DEPS dvg_app_rules dvg_app_core dvg_client_core)
