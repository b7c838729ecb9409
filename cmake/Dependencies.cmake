# Every dependency is a Debian package installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(Fontconfig REQUIRED)
# Atlas pages are decoded straight into textures: PNG pictures, and the content build's
# pages (Zstandard-compressed pixels).
find_package(PNG REQUIRED)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
# libzip's CMake config in Debian 12 needs its command-line tools; pkg-config does not.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(Threads REQUIRED)
# Desktop notifications through the session bus.
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
# Command-line options of the executables.
find_package(CLI11 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
# The game server (tools/game-server) and the tests' servers.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(LIBJWT REQUIRED IMPORTED_TARGET libjwt)
if(VELQUA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VELQUA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
