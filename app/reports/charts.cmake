# The chart displays of the report view: the traffic chart over the chart control, the line
# graph and the client tree. Their data shaping and geometry are portable.
dvg_core_library(dvg_report_charts_core SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/traffic_chart_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_graph_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client_tree_core.cpp
  DEPS dvg_reports_core dvg_app_shell_core dvg_client_core dvg_app_core dvg_chart_core)

dvg_win_library(dvg_report_charts SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/traffic_chart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_graph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client_tree.cpp
  DEPS dvg_report_charts_core dvg_chart dvg_dialogs_prefs dvg_app_settings dvg_framework comctl32 gdi32)
