# The desktop package: what `cmake --install` puts where, the icons drawn from
# the game's own art, and the Debian package CPack builds from the same rules.
#
# The layout is fixed (bin/, share/) rather than taken from GNUInstallDirs:
# the binary finds its configuration at <exe dir>/../share/mindsmasher, so
# the two must move together.

# The web build is no desktop package, and its make_icons could not run here.
if(EMSCRIPTEN)
  return()
endif()

set(MM_APP_ID mindsmasher)  # the .desktop file, the icon and the binary share one name
set(MM_ICON_SIZES 48 128 256)
set(MM_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

# Draws the icons at build time; a build tool only, never installed.
add_executable(make_icons ${CMAKE_SOURCE_DIR}/packaging/make_icons.cpp)
target_link_libraries(make_icons PRIVATE mmcore)
set(MM_ICON_FILES)
foreach(size ${MM_ICON_SIZES})
  list(APPEND MM_ICON_FILES ${MM_ICON_DIR}/${size}x${size}/apps/${MM_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${MM_ICON_FILES}
                   COMMAND make_icons ${MM_ICON_DIR} ${MM_APP_ID} ${MM_ICON_SIZES}
                   DEPENDS make_icons
                   COMMENT "Drawing the desktop icons"
                   VERBATIM)
add_custom_target(icons ALL DEPENDS ${MM_ICON_FILES})

install(TARGETS mindsmasher RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/config/mindsmasher.conf DESTINATION share/mindsmasher)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/mindsmasher.desktop DESTINATION share/applications RENAME ${MM_APP_ID}.desktop)
install(DIRECTORY ${MM_ICON_DIR}/ DESTINATION share/icons/hicolor)

# `cpack -G DEB` in the build folder. The package owns only the files above:
# Debian's icon theme and desktop-file-utils refresh their caches through
# their own triggers, so no maintainer scripts are needed and removal leaves
# nothing behind (the player's data in their home folder stays theirs).
set(CPACK_PACKAGE_NAME mindsmasher)
if(PROJECT_VERSION)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
else()
  set(CPACK_PACKAGE_VERSION 0.1.0)
endif()
set(CPACK_PACKAGE_VENDOR "Quorvel Games")
set(CPACK_PACKAGE_CONTACT "Quorvel Games <games@quorvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: crush the falling brains")
set(CPACK_PACKAGE_DESCRIPTION "Brains fall from the top of a portrait screen and you crush them: a level
mode and a difficulty mode with a cannon whose bullets bounce off the walls.
Everything you see and hear is made by the game's own code at start-up.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binary itself (dpkg-shlibdeps); the font is read
# at run time, so it is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)

if(MM_BUILD_TESTS)
  # Installs into a temporary prefix, runs the installed game away from the
  # build folder, checks the icons and the .desktop entry, and the .deb.
  add_test(NAME PackageTest.InstallsRunsAndPackages
           COMMAND ${CMAKE_SOURCE_DIR}/tests/package/package_test.sh ${CMAKE_BINARY_DIR} ${MM_APP_ID} ${MM_ICON_SIZES})
  set_tests_properties(PackageTest.InstallsRunsAndPackages PROPERTIES TIMEOUT 600)
endif()
