# The Qt headers most files include, compiled once per library instead of once per file.
set(QUILLMOTH_CORE_HEADERS <QByteArray> <QCoreApplication> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument>
    <QJsonObject> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl>)
set(QUILLMOTH_GUI_HEADERS <QColor> <QImage> <QPainter> <QPainterPath>)
set(QUILLMOTH_QT_HEADERS ${QUILLMOTH_CORE_HEADERS} ${QUILLMOTH_GUI_HEADERS})
set(QUILLMOTH_WIDGETS_HEADERS <QAbstractButton> <QApplication> <QHBoxLayout> <QLabel> <QVBoxLayout> <QWidget>)

# Inside quillmoth_library: appends `module_headers` to `headers` when one of ARG_DEPS is a Qt module
# matching `module_pattern` or a library recorded in the global property `registry`, and then records
# this library there too.
macro(quillmoth_add_headers_for module_pattern registry module_headers)
  get_property(recorded GLOBAL PROPERTY ${registry})
  foreach(dependency IN LISTS ARG_DEPS)
    if(dependency MATCHES "${module_pattern}" OR dependency IN_LIST recorded)
      list(APPEND headers ${module_headers})
      set_property(GLOBAL APPEND PROPERTY ${registry} ${ARG_NAME})
      break()
    endif()
  endforeach()
endmacro()

# quillmoth_library(NAME qm_x DEPS ...): a static library from every source file of the calling
# folder (sub-folders excluded), with src/ on the include path.
function(quillmoth_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${ARG_NAME} PUBLIC Qt6::Core ${ARG_DEPS})
  # Gui and widget headers only where those modules are linked: directly, or through a library that
  # links them.
  set(headers ${QUILLMOTH_CORE_HEADERS})
  quillmoth_add_headers_for("^Qt6::(Gui|Widgets|Svg|Multimedia)$" QUILLMOTH_GUI_LIBRARIES "${QUILLMOTH_GUI_HEADERS}")
  quillmoth_add_headers_for("^Qt6::Widgets$" QUILLMOTH_WIDGET_LIBRARIES "${QUILLMOTH_WIDGETS_HEADERS}")
  target_precompile_headers(${ARG_NAME} PRIVATE ${headers})
endfunction()

set(QUILLMOTH_OWN_SESSION ${CMAKE_SOURCE_DIR}/tests/support/own-session.sh)

# quillmoth_test(NAME t LABEL unit|x11|e2e [DISPLAY WIDTHxHEIGHT] SOURCES ... LIBS ...): one GoogleTest
# executable run by CTest and built by its label's target (quillmoth_unit_tests...). Each runs in a
# session of its own (tests/support/own-session.sh): unit tests on the offscreen platform with no
# DISPLAY, so that no X server's GL driver is loaded into them; x11 and e2e tests on an X server of
# their own (1920 by 1080 unless DISPLAY says otherwise), so that they run side by side.
function(quillmoth_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL;DISPLAY" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} qm_test_support GTest::gtest GTest::gmock Qt6::Test)
  target_precompile_headers(${ARG_NAME} REUSE_FROM qm_test_headers)
  if(ARG_LABEL STREQUAL "unit")
    add_test(NAME ${ARG_NAME} COMMAND ${QUILLMOTH_OWN_SESSION} $<TARGET_FILE:${ARG_NAME}>)
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${QUILLMOTH_OWN_SESSION} --display ${ARG_DISPLAY} $<TARGET_FILE:${ARG_NAME}>)
  endif()
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 300)
  add_dependencies(quillmoth_${ARG_LABEL}_tests ${ARG_NAME})
endfunction()

# quillmoth_add_subfolders(): adds every sub-folder of the calling folder that has a CMakeLists.txt,
# so a new topic or suite needs no edit here.
function(quillmoth_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# quillmoth_plugin_module(NAME quillmoth_x FRONT qm_x ENGINE qm_x_engine ENTRY module/XModule.cpp
# ON_DEMAND module/OnDemandX.cpp): a part that links libraries an idle program does not need, built as a
# plug-in module the program loads on its first use (platform/PluginModule.h). The functions of
# FRONT that do the work are defined twice: by ENGINE, which does it, and by ON_DEMAND, which loads
# the module (ENTRY on ENGINE) and forwards to it. A program with the property
# QUILLMOTH_LOADS_MODULES links ON_DEMAND; every other target, tests included, links ENGINE. ENTRY
# names the identity of the build as its metadata (FILE "ModuleBuild.json"), which ON_DEMAND checks.
function(quillmoth_plugin_module)
  cmake_parse_arguments(ARG "" "NAME;FRONT;ENGINE;ENTRY;ON_DEMAND" "" ${ARGN})
  add_library(${ARG_NAME} MODULE ${ARG_ENTRY})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_ENGINE})
  quillmoth_names_program_build(${ARG_NAME})
  # The engine's symbols stay inside the module, whatever the process has already loaded.
  target_link_options(${ARG_NAME} PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(${ARG_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

  add_library(${ARG_NAME}_loader STATIC ${ARG_ON_DEMAND})
  target_link_libraries(${ARG_NAME}_loader PUBLIC qm_platform quillmoth_program_build)
  target_compile_definitions(${ARG_NAME}_loader PRIVATE QUILLMOTH_MODULE_FILE="$<TARGET_FILE_NAME:${ARG_NAME}>")

  target_link_libraries(${ARG_FRONT}
    INTERFACE "$<IF:$<BOOL:$<TARGET_PROPERTY:QUILLMOTH_LOADS_MODULES>>,${ARG_NAME}_loader,${ARG_ENGINE}>")
  set_property(GLOBAL APPEND PROPERTY QUILLMOTH_PLUGIN_MODULES ${ARG_NAME})
endfunction()
