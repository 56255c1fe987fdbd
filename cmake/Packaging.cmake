# Debian packages of the two install components (packaging/CMakeLists.txt): okey, the client,
# and okey-server. `./dev package` (cpack -G DEB) writes them to build/packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME okey)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${OKEY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OKEY_PACKAGE_MAINTAINER}")
# Not "games": Debian keeps that section for programs in /usr/games, and these are in /usr/bin.
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries each program links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME okey)
# The first line is the synopsis; lines stay within 80 columns, as in Debian's control files.
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "Turkish tile game, played online
Okey is played with 106 tiles: four colours of thirteen numbers, twice over,
and two fake okeys; the indicator tile names the wild okey. Players draw from
the pile or take the neighbour's discard and arrange runs and sets on their
racks.
This is the desktop client: log in, pick a room, join or open a table of two
to four players and play against people and bots, with table chat, friends,
profiles, leaderboards and gifts.")
# Text needs a font with the Turkish letters; the login keys go to the desktop's keyring. Sound,
# downloads and the keyring's library are opened while the client runs, so the package names
# them itself (shlibdeps sees only what is linked).
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS
    "fonts-noto-core | fonts-dejavu-core, libsdl2-mixer-2.0-0, libcurl4, libsecret-1-0")
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "gnome-keyring")
set(CPACK_DEBIAN_CLIENT_PACKAGE_SUGGESTS "okey-server")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME okey-server)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "game server for the Okey tile game
The server the okey client plays against: it speaks the game's protocol over
secure WebSockets, holds the rules, the accounts and the chips in an SQLite
database, and fills empty seats with bots.
Its systemd unit runs it hardened, as a user of its own, with its data in
/var/lib/okey-server and its settings in /etc/okey-server.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)

include(CPack)
