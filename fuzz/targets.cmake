# The fuzz targets' bodies and the sample databases, shared by the fuzzers
# (fuzz/) and by the tests that replay their findings (tests/robust/).
# Safe to include more than once.
include_guard(GLOBAL)
set(_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
# The page map's builder, in case no other folder has added it.
if(NOT TARGET morvane_map)
  add_subdirectory(${PROJECT_SOURCE_DIR}/report/map ${CMAKE_BINARY_DIR}/report/map)
endif()
add_library(morvane_fuzz_targets STATIC
  ${_fuzz_dir}/Oracle.cpp
  ${_fuzz_dir}/targets/Analysis.cpp
  ${_fuzz_dir}/targets/BraceText.cpp
  ${_fuzz_dir}/targets/Container.cpp
  ${_fuzz_dir}/targets/DBMap.cpp
  ${_fuzz_dir}/targets/DBNames.cpp
  ${_fuzz_dir}/targets/Inflate.cpp
  ${_fuzz_dir}/targets/Registry.cpp)
target_include_directories(morvane_fuzz_targets PUBLIC ${_fuzz_dir})
target_link_libraries(morvane_fuzz_targets PUBLIC morvane_report morvane_export morvane_map)

add_library(morvane_fuzz_samples STATIC ${_fuzz_dir}/seeds/SampleDatabases.cpp)
target_include_directories(morvane_fuzz_samples PUBLIC ${_fuzz_dir}/seeds)
target_link_libraries(morvane_fuzz_samples PUBLIC morvane_fixtures_tables)
