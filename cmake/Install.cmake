# What `cmake --install` and the Debian package put where, and the files made for them: the
# icons in the usual sizes, the AppStream metadata and the manual page with the version and the
# release date filled in.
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

# What the metadata says of advertising follows the build: none in the Debian package.
if(RPS_ADS)
    set(RPS_OARS_ADVERTISING mild)
    set(RPS_OARS_ADVERTISING_NOTE "a full-screen test advertisement after some matches")
else()
    set(RPS_OARS_ADVERTISING none)
    set(RPS_OARS_ADVERTISING_NOTE "this build shows no advertisements")
endif()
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

# The licences of the code, the art and the metadata, in Debian's machine-readable form (the
# Debian package installs the same file itself); the changelog is the Debian package's.
install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(rps_install_files ALL DEPENDS ${RPS_ICONS} ${RPS_MAN_PAGE}.gz)
