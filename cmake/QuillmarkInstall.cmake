# cmake --install: the three programs, an application-menu entry for Quillmark, a hidden entry
# for Quillpeek (file managers start it), the icon under both names (scalable, and PNG in the
# usual sizes drawn from it by rsvg-convert), the AppStream description, the manual pages of
# quillmark and quillpeek, and one for quillmark-cli made from its own --help by help2man.
include(GNUInstallDirs)

set(QUILLMARK_APPSTREAM_ID org.quillmark.quillmark CACHE STRING
    "AppStream id of Quillmark, the name of its metainfo file")
set(QUILLMARK_WEBSITE https://quillmark.org CACHE STRING
    "Home page named in the AppStream description, which also serves its screenshot")

install(TARGETS quillmark quillpeek quillmark-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(entry quillmark quillpeek)
    # Made at install time, so that the entry names the programs in the prefix actually used.
    install(CODE "set(QUILLMARK_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        configure_file(\"${PROJECT_SOURCE_DIR}/dist/linux/${entry}.desktop.in\"
            \"${CMAKE_BINARY_DIR}/dist/${entry}.desktop\" @ONLY)")
    install(FILES ${CMAKE_BINARY_DIR}/dist/${entry}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/quillmark.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${entry}.svg)
endforeach()

set(metainfo ${CMAKE_BINARY_DIR}/dist/${QUILLMARK_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/dist/linux/quillmark.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/quillmark.1 ${PROJECT_SOURCE_DIR}/dist/linux/quillpeek.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    set(icons)
    foreach(size 16 22 24 32 48 64 128 256)
        set(icon ${CMAKE_BINARY_DIR}/dist/icons/${size}x${size}/quillmark.png)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist/icons/${size}x${size}
            COMMAND ${RSVG_CONVERT} --width ${size} --height ${size}
                    --output ${icon} ${PROJECT_SOURCE_DIR}/dist/linux/quillmark.svg
            DEPENDS ${PROJECT_SOURCE_DIR}/dist/linux/quillmark.svg
            COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
        list(APPEND icons ${icon})
        foreach(name quillmark quillpeek)
            install(FILES ${icon} RENAME ${name}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        endforeach()
    endforeach()
    add_custom_target(quillmark-icons ALL DEPENDS ${icons})
else()
    message(WARNING "rsvg-convert not found: only the scalable icon is installed (scripts/setup.sh installs it)")
endif()

find_program(HELP2MAN help2man)
if(HELP2MAN)
    set(manual ${CMAKE_BINARY_DIR}/dist/quillmark-cli.1)
    add_custom_command(OUTPUT ${manual}
        COMMAND ${CMAKE_COMMAND} -E env LANG=C.UTF-8 LC_ALL=C.UTF-8
                ${HELP2MAN} --no-info --no-discard-stderr
                --name "tag files and folders, search and maintain their tags"
                --output ${manual} $<TARGET_FILE:quillmark-cli>
        DEPENDS quillmark-cli
        COMMENT "Making the manual page of quillmark-cli" VERBATIM)
    add_custom_target(quillmark-cli-manual ALL DEPENDS ${manual})
    install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(WARNING "help2man not found: quillmark-cli's manual page is not made (scripts/setup.sh installs it)")
endif()

# The guard's systemd user unit, which the settings window enables and disables.
install(CODE "set(QUILLMARK_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/dist/linux/quillmark-guard.service.in\"
        \"${CMAKE_BINARY_DIR}/dist/quillmark-guard.service\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/dist/quillmark-guard.service
    DESTINATION lib/systemd/user)
