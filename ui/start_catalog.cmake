# Starts the program's catalog of each language that has none yet, as an
# empty one that names its language as po/LINGUAS does: lupdate, left to
# start it, would name the language and the country it guesses from the
# file's name ("sv_SE" for tictactoe_sv.ts). lupdate then fills it in.
# Usage: cmake -DCATALOG_DIR=... "-DLANGUAGES=de;sv;..." -P start_catalog.cmake
foreach(language IN LISTS LANGUAGES)
    set(catalog ${CATALOG_DIR}/tictactoe_${language}.ts)
    if(NOT EXISTS ${catalog})
        file(WRITE ${catalog}
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"${language}\">\n</TS>\n")
        message(STATUS "Started ${catalog} for ${language}")
    endif()
endforeach()
