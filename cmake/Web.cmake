# The browser client: the same game, layout and app code built with emcc, with the browser's
# parts of the platform layer (platform/web, app/web) in place of the desktop's link, HTTP,
# storage and device. OKEY_WEB_DEPS names the folder scripts/web-deps.sh built the libraries
# into; Boost.JSON is used from Debian's headers alone.
set(OKEY_WEB_DEPS "" CACHE PATH "Libraries built with emcc (scripts/web-deps.sh prints the folder)")
set(OKEY_BOOST_HEADERS "/usr/include" CACHE PATH "The folder holding Debian's boost/ headers")
if(NOT EXISTS "${OKEY_WEB_DEPS}/.complete")
  message(FATAL_ERROR "OKEY_WEB_DEPS must name a finished build of scripts/web-deps.sh")
endif()

# Only boost/ of the host's headers: the rest of /usr/include is the host's C library.
set(boost_dir "${CMAKE_BINARY_DIR}/boost-headers")
file(MAKE_DIRECTORY "${boost_dir}")
file(CREATE_LINK "${OKEY_BOOST_HEADERS}/boost" "${boost_dir}/boost" SYMBOLIC)

add_compile_options(-fexceptions
  "SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${CMAKE_SOURCE_DIR}/platform/web/toolchain_compat.h>")
add_link_options(-fexceptions)

function(okey_web_import name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()
okey_web_import(okey_web_boost "${boost_dir}")
target_compile_definitions(okey_web_boost INTERFACE BOOST_JSON_NO_LIB BOOST_CONTAINER_NO_LIB)
okey_web_import(yaml-cpp "${OKEY_WEB_DEPS}/include")
target_link_libraries(yaml-cpp INTERFACE "${OKEY_WEB_DEPS}/lib/libyaml-cpp.a")
okey_web_import(okey_web_sdl "${OKEY_WEB_DEPS}/include" "${OKEY_WEB_DEPS}/include/SDL2")
# Each library before those it uses.
target_link_libraries(okey_web_sdl INTERFACE
  "${OKEY_WEB_DEPS}/lib/libSDL2_ttf.a" "${OKEY_WEB_DEPS}/lib/libSDL2_image.a"
  "${OKEY_WEB_DEPS}/lib/libSDL2_mixer.a" "${OKEY_WEB_DEPS}/lib/libSDL2.a"
  "${OKEY_WEB_DEPS}/lib/libfreetype.a" "${OKEY_WEB_DEPS}/lib/libpng16.a"
  "${OKEY_WEB_DEPS}/lib/libjpeg.a" "${OKEY_WEB_DEPS}/lib/libz.a")

# The platform layer as platform/CMakeLists.txt makes it, less what only a desktop has.
okey_library(platform_clock DIRS platform/clock)
okey_library(platform_scene DIRS platform/scene DEPS platform_format)
okey_library(platform_tween DIRS platform/tween DEPS platform_scene platform_clock)
okey_library(platform_json DIRS platform/json DEPS platform_format okey_web_boost)
okey_library(platform_format DIRS platform/format)
okey_library(platform_settings DIRS platform/settings DEPS platform_json
             EXCLUDE "/secret_service_credential_store\\.cpp$" "/make_credential_store\\.cpp$")
okey_library(platform_net DIRS platform/net
             EXCLUDE "/tls_web_socket\\.cpp$" "/web_socket_session\\.cpp$")
okey_library(platform_http DIRS platform/http EXCLUDE "/curl_http_client\\.cpp$")
okey_library(platform_services DIRS platform/services)
okey_library(platform_web DIRS platform/web
             DEPS platform_net platform_http platform_settings okey_web_boost)
add_library(platform INTERFACE)
target_link_libraries(platform INTERFACE platform_clock platform_scene platform_tween platform_json
                      platform_format platform_settings platform_net platform_http platform_services
                      platform_web)

add_subdirectory(ui)
add_subdirectory(game)

# The app less its desktop parts (main, command line, desktop session and device, the stdin
# channel); app/web brings the page's.
okey_library(okey_app_lib DIRS app
             EXCLUDE "/app/main\\.cpp$" "/app/options\\.cpp$" "/app/game_session\\.cpp$"
                     "/app/device/" "/app/automation/command_channel\\.cpp$" "/app/web/browser_main\\.cpp$"
             DEPS okey_game okey_ui platform okey_web_sdl)
target_compile_definitions(okey_app_lib PRIVATE OKEY_APP_VERSION="${PROJECT_VERSION}")

add_executable(okey app/web/browser_main.cpp)
target_link_libraries(okey PRIVATE okey_app_lib)
set(okey_fonts /usr/share/fonts/truetype/noto)
set_target_properties(okey PROPERTIES SUFFIX ".js")
file(WRITE "${CMAKE_BINARY_DIR}/sdl-script-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]")
target_link_options(okey PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sENVIRONMENT=web
  -sFETCH=1 -lwebsocket.js
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_okey_automation_submit,_okey_text_entry_typed,_okey_text_entry_key,_okey_step_in_gesture
  -sEXPORTED_RUNTIME_METHODS=ccall -sDYNAMIC_EXECUTION=0
  # SDL's browser audio calls these from its own script.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-script-functions.json"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${okey_fonts}/NotoSans-Regular.ttf@${okey_fonts}/NotoSans-Regular.ttf"
  "SHELL:--preload-file ${okey_fonts}/NotoSans-Bold.ttf@${okey_fonts}/NotoSans-Bold.ttf")

# The floating-point conversions the browser build supplies, checked under node.
add_executable(okey_web_toolchain_test tests/web/toolchain_compat_test.cpp)
set_target_properties(okey_web_toolchain_test PROPERTIES SUFFIX ".js")
# Node 20 has a fetch that cannot read a file: the WebAssembly is read and compiled at once.
target_link_options(okey_web_toolchain_test PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
