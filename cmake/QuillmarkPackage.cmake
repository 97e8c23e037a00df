# cpack -G DEB: a Debian package of exactly what `cmake --install` installs, under /usr, with
# stripped programs, dependencies read from the programs' own libraries (dpkg-shlibdeps), and the
# documentation files Debian asks every package for (see QuillmarkPackageFiles.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillmark developers")
set(CPACK_PACKAGE_CONTACT "Quillmark developers <maintainers@quillmark.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories as Debian expects them, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tag files and folders with hierarchical tags")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/dist/debian/description)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLMARK_WEBSITE})
# The window's texts are Chinese: without a CJK font they show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# NTFS volumes keep their streams only through ntfs-3g.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ntfs-3g)

set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/QuillmarkPackageFiles.cmake)
set(CPACK_QUILLMARK_DEBIAN_FILES ${PROJECT_SOURCE_DIR}/dist/debian)
set(CPACK_QUILLMARK_STRIP ${CMAKE_STRIP})
include(CPack)
