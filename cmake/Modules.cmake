# The subsystems and what each may use. Arrows point one way: game folders use platform and state;
# scenes use everything; app uses scenes.

ms_library(ms_core     DIRS platform/core platform/math platform/ui platform/media platform/input
                       DEPS nlohmann_json::nlohmann_json Threads::Threads)
ms_library(ms_prefs    DIRS platform/prefs DEPS ms_core SQLite::SQLite3)
ms_library(ms_physics  DIRS platform/physics DEPS ms_core PkgConfig::BULLET)
# The physics step's inner loops (wheel solver, ray walks, contact tests) and the transforms it reads every
# step gain from -O3's inlining and packing; the floating-point rules are -O2's (no fast math, no fused
# multiply-add on the base x86-64), so races stay alike to the bit.
target_compile_options(ms_physics PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O3>)
target_compile_options(ms_core PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O3>)
ms_library(ms_kits     DIRS platform/nav platform/kits DEPS ms_core ms_prefs)
ms_library(ms_sdk      DIRS platform/sdk DEPS ms_core)
# The only library that links libcurl: downloads of text and pictures (zlib checks a PNG's data first).
ms_library(ms_web      DIRS platform/web DEPS ms_core CURL::libcurl PkgConfig::STB ZLIB::ZLIB)
ms_library(ms_state    DIRS state DEPS ms_core ms_prefs)
ms_library(ms_ads      DIRS ads DEPS ms_state ms_sdk ms_web)
ms_library(ms_bike     DIRS bike DEPS ms_state ms_physics ms_kits)
ms_library(ms_opponents DIRS opponents DEPS ms_state ms_physics ms_kits)
ms_library(ms_race     DIRS race DEPS ms_state ms_physics ms_ads ms_bike ms_opponents)
# Combat reads the race controller (place, kill counter, HUD texts); the race reads only the shared kill counter.
ms_library(ms_combat   DIRS combat DEPS ms_race ms_kits ms_opponents)
# Menus share only the state with the race: they cannot include its components.
ms_library(ms_menus    DIRS menus DEPS ms_state ms_ads ms_kits)
ms_library(ms_replay   DIRS replay DEPS ms_race)
# Designer cameras and animated props: they read the input and the shared game state, never the race.
ms_library(ms_scenery  DIRS scenery DEPS ms_state ms_physics)
ms_library(ms_scenes   DIRS scenes DEPS ms_race ms_combat ms_menus ms_replay ms_scenery)
# The desktop front end (window, renderer, models, audio output, input capture): linked only by the desktop
# executable, its tests and the model tool, never by game code or the headless test programs. OpenGL comes
# through libepoxy; the screen UI and the developer overlay are drawn with Dear ImGui; screenshots with stb.
ms_library(ms_render  DIRS platform/render DEPS ms_core ms_sdk ms_kits ms_prefs ms_physics SDL2::SDL2
                       TinyGLTF::TinyGLTF PkgConfig::IMGUI PkgConfig::EPOXY PkgConfig::STB ${CMAKE_DL_LIBS})

add_executable(mudsnow src/app/main.cpp)
file(GLOB app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(REMOVE_ITEM app_srcs ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
if(app_srcs)
  add_library(ms_app STATIC ${app_srcs})
  target_link_libraries(ms_app PUBLIC ms_scenes)
else()
  add_library(ms_app INTERFACE)
  target_link_libraries(ms_app INTERFACE ms_scenes)
endif()
# The app's windowed runs: the desktop executable's part that knows both the game and the window.
ms_library(ms_desktop DIRS app/desktop DEPS ms_app ms_render)
target_link_libraries(mudsnow PRIVATE ms_desktop)

ms_tests(test_core  DIRS platform/core platform/math platform/ui platform/media platform/input DEPS ms_core)
ms_tests(test_prefs DIRS platform/prefs DEPS ms_prefs)
ms_tests(test_physics DIRS platform/physics DEPS ms_physics)
ms_tests(test_kits  DIRS platform/nav platform/kits DEPS ms_kits)
ms_tests(test_sdk   DIRS platform/sdk DEPS ms_sdk)
ms_tests(test_web   DIRS platform/web DEPS ms_web)
ms_tests(test_state DIRS state DEPS ms_state)
ms_tests(test_ads   DIRS ads DEPS ms_ads)
ms_tests(test_bike  DIRS bike DEPS ms_scenes)
ms_tests(test_opponents DIRS opponents DEPS ms_scenes)
ms_tests(test_race  DIRS race DEPS ms_scenes)
ms_tests(test_combat DIRS combat DEPS ms_scenes)
ms_tests(test_scenery DIRS scenery DEPS ms_scenes)
ms_tests(test_menus DIRS menus DEPS ms_app)
ms_tests(test_scenes DIRS scenes DEPS ms_scenes)
ms_tests(test_app   DIRS app DEPS ms_app)
# The bad-input tests run the game itself, as a player would.
target_compile_definitions(test_app PRIVATE MUDSNOW_EXE="$<TARGET_FILE:mudsnow>")
add_dependencies(test_app mudsnow)
ms_tests(test_render DIRS platform/render DEPS ms_render ms_app)
ms_tests(test_replay DIRS replay DEPS ms_app)
# Replays what fuzzing found (tests/fixtures/fuzz) through the fuzz targets' own code.
ms_tests(test_fuzz  DIRS fuzz DEPS ms_app ms_render)
target_sources(test_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/FuzzTargets.cpp ${CMAKE_SOURCE_DIR}/fuzz/SqliteSetup.cpp)
target_link_libraries(test_fuzz PRIVATE SQLite::SQLite3)
target_include_directories(test_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
target_compile_definitions(test_fuzz PRIVATE MUDSNOW_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")

# Soak: race after race in one process (scripts/soak runs it under the sanitizers).
add_executable(soak ${CMAKE_SOURCE_DIR}/tools/soak/Soak.cpp)
target_link_libraries(soak PRIVATE ms_app)
# The window's tests draw through EGL with no X server (SDL's offscreen driver), so they run on any machine.
ms_tests(test_desktop DIRS desktop DEPS ms_desktop)

# Authoring tool: writes the track files of data/tracks/ (the game reads only those files).
file(GLOB trackgen_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/trackgen/*.cpp)
add_executable(trackgen ${trackgen_srcs})
target_link_libraries(trackgen PRIVATE ms_scenes)

if(MUDSNOW_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  # Benchmarks may run whole races the way the app does.
  set(bench_base ms_scenes)
  if(TARGET ms_app)
    set(bench_base ms_app)
  endif()
  foreach(b ${bench_srcs})
    get_filename_component(n ${b} NAME_WE)
    add_executable(${n} ${b})
    target_link_libraries(${n} PRIVATE ${bench_base} benchmark::benchmark)
  endforeach()
  # The model and audio benchmark measures the desktop front end's library.
  target_link_libraries(model_load PRIVATE ms_render)
  # The screen UI's benchmark draws the HUD too.
  target_link_libraries(ui_frame PRIVATE ms_render)
  # The window's frame benchmark runs a race in the window the way the desktop game does.
  target_link_libraries(render_frame PRIVATE ms_desktop)
endif()

# Authoring tool: writes the models of data/models/ (the game reads only those files).
file(GLOB modelgen_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/modelgen/*.cpp)
add_executable(modelgen ${modelgen_srcs})
# stb_image_write draws its preview sheet.
target_link_libraries(modelgen PRIVATE ms_scenes ms_render PkgConfig::STB)

# Scripted flows: `mudsnow play --headless` on scripts of tests/menus/flows, in order, on one fresh data
# folder (a later script sees what an earlier one stored, as after a restart).
function(ms_play_test name)
  cmake_parse_arguments(A "" "EXPECT;EXPECT_OUTPUT" "SCRIPTS;ARGS" ${ARGN})
  set(paths)
  foreach(s ${A_SCRIPTS})
    list(APPEND paths ${CMAKE_SOURCE_DIR}/tests/menus/flows/${s})
  endforeach()
  string(REPLACE ";" "|" paths "${paths}")
  string(REPLACE ";" "|" args "${A_ARGS}")
  set(extra)
  if(DEFINED A_EXPECT)
    list(APPEND extra -DEXPECT=${A_EXPECT})
  endif()
  if(DEFINED A_EXPECT_OUTPUT)
    list(APPEND extra "-DEXPECT_OUTPUT=${A_EXPECT_OUTPUT}")
  endif()
  add_test(NAME play.${name}
           COMMAND ${CMAKE_COMMAND} -DMUDSNOW=$<TARGET_FILE:mudsnow> -DDIR=${CMAKE_BINARY_DIR}/play/${name}
                   "-DSCRIPTS=${paths}" "-DARGS=${args}" ${extra} -P ${CMAKE_SOURCE_DIR}/tests/menus/play.cmake)
endfunction()

ms_play_test(FirstLaunchToAWonRaceAndBack SCRIPTS first_launch.play)
ms_play_test(BuyBike2AndRaceOnIt SCRIPTS buy_bike2.play)
ms_play_test(LockedLevelRefused SCRIPTS locked_level.play)
ms_play_test(ExitPanelAndQuit SCRIPTS exit_panel.play)
ms_play_test(DailyRewardOnAnInjectedClock SCRIPTS daily_reward.play ARGS --clock 1800000000)
ms_play_test(CoinsAndUnlocksSurviveARestart SCRIPTS restart_a.play restart_b.play)
ms_play_test(UnknownStepNamesItsLine SCRIPTS bad_step.play EXPECT 1
             EXPECT_OUTPUT "bad_step.play:3: unknown step \"jump\"; expected one of press")
ms_play_test(PromoTilesStayBlankOffline SCRIPTS promo_tiles_offline.play EXPECT 1
             EXPECT_OUTPUT "promo_tiles_offline.play:5: expected a shown button \"Promo Tile 1\" to press")
ms_play_test(HiddenButtonStopsTheScript SCRIPTS missing_button.play EXPECT 1
             EXPECT_OUTPUT "missing_button.play:3: expected a shown button \"Exit Panel/Yes\" to press")
ms_play_test(MalformedLineNamesWhatWasExpected SCRIPTS malformed.play EXPECT 1
             EXPECT_OUTPUT "malformed.play:2: wait needs a number of game seconds")
