# What `cmake --install` and the Debian package put where, and the files made for them: the
# icons in the usual sizes, the AppStream metadata and the manual page with the version filled in.
install(TARGETS rps-duel RUNTIME DESTINATION ${RPS_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${RPS_INSTALL_ASSETSDIR})
install(FILES data/${RPS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

find_program(RPS_RSVG_CONVERT rsvg-convert REQUIRED)
set(RPS_ICON_SIZES 48 64 128 256 512)
set(RPS_ICONS)
foreach(size IN LISTS RPS_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${RPS_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${RPS_RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
            ${CMAKE_CURRENT_SOURCE_DIR}/assets/icon.svg
        DEPENDS assets/icon.svg
        COMMENT "Rendering the ${size} px icon")
    list(APPEND RPS_ICONS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES assets/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${RPS_APP_ID}.svg)

configure_file(data/${RPS_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${RPS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${RPS_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(RPS_MAN_PAGE ${CMAKE_BINARY_DIR}/man/rps-duel.6)
configure_file(data/rps-duel.6 ${RPS_MAN_PAGE} @ONLY)
add_custom_command(OUTPUT ${RPS_MAN_PAGE}.gz
    COMMAND gzip -9nc ${RPS_MAN_PAGE} > ${RPS_MAN_PAGE}.gz
    DEPENDS ${RPS_MAN_PAGE}
    COMMENT "Compressing the manual page")
install(FILES ${RPS_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

configure_file(data/copyright ${CMAKE_BINARY_DIR}/doc/copyright COPYONLY)
configure_file(data/changelog ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog
    COMMENT "Compressing the changelog")
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(rps_install_files ALL
    DEPENDS ${RPS_ICONS} ${RPS_MAN_PAGE}.gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)

# scripts/package: one Debian package of everything above, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rps-duel)
set(CPACK_PACKAGE_VENDOR "The RPS Duel developers")
set(CPACK_PACKAGE_CONTACT "RPS Duel developers <developers@rpsduel.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "best-of-three rock, paper, scissors against the computer or a friend")
# Wrapped by hand: the control file keeps its lines as given.
set(CPACK_PACKAGE_DESCRIPTION "\
A small, polished game of rock, paper, scissors: best of three rounds
against the computer or between two people on one device. Each round two
fighters fly, flip and clash on the mat, the round and the match are
announced and the loser is knocked off.

The game keeps statistics of rounds and matches for each mode and of the
hands the single player chose. It plays with mouse, touch, keyboard or
gamepad, in a window or fullscreen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://rpsduel.github.io/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time through fontconfig, so no library dependency names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)
