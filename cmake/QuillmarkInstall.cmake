# cmake --install: the three programs, an application-menu entry for Quillmark, a hidden entry
# for Quillpeek (file managers start it), the icon under both names, and a manual page for
# quillmark-cli made from its own --help by help2man.
include(GNUInstallDirs)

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
