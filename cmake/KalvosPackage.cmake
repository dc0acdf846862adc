# The portable ZIP for users: the program folder with its SDK, as installed.
#   cpack --config build/windows/CPackConfig.cmake   (tools/package.sh does it all)
set(CPACK_GENERATOR ZIP)
# Packing takes the program folder as built; it does not rebuild the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME Kalvos)
set(CPACK_PACKAGE_VENDOR Kalvos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Kalvos-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
