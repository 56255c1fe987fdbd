# Every library comes from Debian's packages (scripts/packages.txt).
find_package(Threads REQUIRED)
find_package(Boost 1.81 REQUIRED COMPONENTS json system url program_options)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PNG REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(yaml-cpp REQUIRED)
find_package(GTest REQUIRED)
if(OKEY_BENCH)
  find_package(benchmark REQUIRED)
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image)
# SDL_mixer, libcurl and libsecret are opened by the client when it first needs them
# (platform/dynlib): their targets are for the headers, and for tests that call them directly.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
add_library(okey_runtime_loaded_headers INTERFACE)
target_include_directories(okey_runtime_loaded_headers INTERFACE ${SDL2_MIXER_INCLUDE_DIRS}
                           ${CURL_INCLUDE_DIRS} ${LIBSECRET_INCLUDE_DIRS})
include(GoogleTest)
