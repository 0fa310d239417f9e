# The identity of this build of the program (platform/ProgramBuild.h). Each plug-in module carries it
# in its metadata (Q_PLUGIN_METADATA's FILE "ModuleBuild.json"), and the program compares it before
# it loads the module (PluginModule): after an upgrade while the program runs, a module of the new
# build is refused instead of being mixed into the old process. It is made again at build time
# whenever a source changes (cmake/WriteProgramBuild.cmake); only the modules' entries and the
# programs that load modules use it, so a new identity rebuilds those alone.
set(program_build_dir ${CMAKE_BINARY_DIR}/generated)
file(GLOB_RECURSE program_build_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/* ${CMAKE_SOURCE_DIR}/cmake/*)
# The dormant folders never go into the program or its modules (nor into a build of the program alone).
list(JOIN QUILLMOTH_DORMANT_FOLDERS "|" dormant)
set(program_build_left_out "^src/(${dormant}|platform/gst)/")
list(FILTER program_build_sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/(${dormant}|platform/gst)/")
string(TOUPPER "${CMAKE_BUILD_TYPE}" program_build_type)
set(program_build_configuration "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_BUILD_TYPE} \
${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${program_build_type}} Qt ${Qt6_VERSION}")
add_custom_command(
  OUTPUT ${program_build_dir}/ProgramBuild.stamp
  BYPRODUCTS ${program_build_dir}/ProgramBuild.cpp ${program_build_dir}/ModuleBuild.json
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT_DIR=${program_build_dir}
          "-DCONFIGURATION=${program_build_configuration}" "-DLEFT_OUT=${program_build_left_out}" -P ${CMAKE_SOURCE_DIR}/cmake/WriteProgramBuild.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${program_build_dir}/ProgramBuild.stamp
  DEPENDS ${program_build_sources} ${CMAKE_SOURCE_DIR}/CMakeLists.txt
  COMMENT "Identifying this build of the program"
  VERBATIM)
add_library(quillmoth_program_build STATIC ${program_build_dir}/ProgramBuild.cpp ${program_build_dir}/ProgramBuild.stamp)
target_include_directories(quillmoth_program_build PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(quillmoth_program_build PUBLIC Qt6::Core)
set_target_properties(quillmoth_program_build PROPERTIES AUTOMOC OFF) # nothing to moc, and no cycle through its source

# quillmoth_names_program_build(TARGET): TARGET's metadata is the identity (Q_PLUGIN_METADATA's FILE
# "ModuleBuild.json"). The identity is named as a dependency of moc and of TARGET's sources, which
# include what moc made of it: the paths moc and the compiler report are not the ones the build's graph
# knows as the identity's output, and on their own would make a module of the build before.
function(quillmoth_names_program_build target)
  add_dependencies(${target} quillmoth_program_build)
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${program_build_dir}/ModuleBuild.json)
  get_target_property(sources ${target} SOURCES)
  set_property(SOURCE ${sources} APPEND PROPERTY OBJECT_DEPENDS ${program_build_dir}/ModuleBuild.json)
endfunction()
