# Start-up and refresh rules: the refresh arithmetic, the saved Main View request, the stored password.
dvg_core_library(dvg_app_rules SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/refresh_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/protected_password_text.cpp
  DEPS dvg_client_core)
dvg_win_library(dvg_app_password SOURCES ${CMAKE_CURRENT_LIST_DIR}/protected_password_win32.cpp
  DEPS dvg_app_rules crypt32)
if(DVG_WIN32)
  add_executable(DvgPass ${CMAKE_CURRENT_LIST_DIR}/tools/dvgpass.cpp)
  target_link_libraries(DvgPass PRIVATE dvg_app_password)
endif()
dvg_win_library(dvg_app_dataside SOURCES ${CMAKE_CURRENT_LIST_DIR}/data_side.cpp DEPS advapi32)
