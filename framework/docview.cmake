# Document/view, frames and control bars over the framework core, and the command line.
dvg_core_library(dvg_framework_cmdline SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp)
dvg_win_library(dvg_framework_docview
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/print.cpp
    ${CMAKE_CURRENT_LIST_DIR}/doc_template.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_wnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mdi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_bars.cpp
  DEPS dvg_framework dvg_framework_cmdline comctl32 comdlg32)
