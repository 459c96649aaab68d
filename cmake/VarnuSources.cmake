# Varnu's own sources, compiled once into the shared-code target: every .cpp
# below shared/.
file(GLOB_RECURSE VARNU_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_LIST_DIR}/../shared/*.cpp")
