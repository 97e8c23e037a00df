# Run by cpack on the staged files before it packs them: what Debian asks of every package and
# `cmake --install` has no reason to do. The programs lose the compiler's notes as well as their
# symbols, the manual pages are compressed, and the documentation folder gets the copyright file,
# a README for the package and a changelog entry for the version.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_QUILLMARK_STRIP}" --remove-section=.comment --remove-section=.note
                            "${program}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not strip ${program}")
    endif()
endforeach()

# gzip -9n: the best compression and no name or time stamp in the header, so the same sources
# give the same package.
function(compress file)
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not compress ${file}")
    endif()
endfunction()

file(GLOB manuals "${root}/share/man/man*/*")
foreach(manual IN LISTS manuals)
    if(NOT manual MATCHES "\\.gz$")
        compress("${manual}")
    endif()
endforeach()

file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_QUILLMARK_DEBIAN_FILES}/copyright" "${CPACK_QUILLMARK_DEBIAN_FILES}/README.Debian"
    DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The package is made from the project's own sources (a native package), so its changelog has
# one entry, for the version built; SOURCE_DATE_EPOCH, when set, fixes its date.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
    "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
    "  * Quillmark ${CPACK_PACKAGE_VERSION}, packaged from its sources.\n\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
compress("${doc}/changelog")
