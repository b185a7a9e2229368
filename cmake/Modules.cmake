# The subsystems and what each may use. Arrows point one way: game folders use platform and state;
# scenes use everything; app uses scenes.

ms_library(ms_core     DIRS platform/core platform/math platform/ui platform/media platform/input
                       DEPS nlohmann_json::nlohmann_json Threads::Threads)
ms_library(ms_prefs    DIRS platform/prefs DEPS ms_core SQLite::SQLite3)
ms_library(ms_state    DIRS state DEPS ms_core ms_prefs)
ms_library(ms_scenes   DIRS scenes DEPS ms_state)

add_executable(mudsnow src/app/main.cpp)
file(GLOB app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(REMOVE_ITEM app_srcs ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
if(app_srcs)
  add_library(ms_app STATIC ${app_srcs})
  target_link_libraries(ms_app PUBLIC ms_scenes)
  target_link_libraries(mudsnow PRIVATE ms_app)
else()
  target_link_libraries(mudsnow PRIVATE ms_scenes)
endif()

ms_tests(test_core  DIRS platform/core platform/math platform/ui platform/media platform/input DEPS ms_core)
ms_tests(test_prefs DIRS platform/prefs DEPS ms_prefs)
ms_tests(test_state DIRS state DEPS ms_state)
ms_tests(test_app   DIRS app DEPS ms_app)

if(MUDSNOW_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(b ${bench_srcs})
    get_filename_component(n ${b} NAME_WE)
    add_executable(${n} ${b})
    target_link_libraries(${n} PRIVATE ms_scenes benchmark::benchmark)
  endforeach()
endif()
