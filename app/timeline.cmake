# The timeline's ring, samples and geometry, without windows.
dvg_core_library(dvg_timeline_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/timeline_core.cpp
  DEPS dvg_client_core dvg_app_core)
