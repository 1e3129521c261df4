# Acquisition sequences: the sequence wizard's rules and request, the cable
# tests, the multisource grouping and the instrument exports join ert_logic;
# the wizard page and the export dialogs join the toolkit layer.
target_sources(ert_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cable_tests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multisource_grouping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sequence_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sequence_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sequence_wizard.cpp)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/sequence_export_dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/sequence_page.cpp)
endif()
