# Makes the manual page in one language (data/CMakeLists.txt runs it at build
# time): po4a translates the English page's source from po/man/LANG.po into
# DIR/LANG/, without touching the catalogs, and the page's @VARIABLES@ are
# then filled in as configure_file fills in the English page's, from the -D
# definitions, once data/typeset-man-page has set it as its language sets
# it. A page that is not wholly translated is left out, saying so.
# Usage: cmake -DPO4A=... -DPERL=... -DSOURCE_DIR=... -DDIR=... -DLANG=... [-DVAR=value...] -P this
set(page ${DIR}/${LANG}/tictactoe.6)
# An older page of this language must not be installed in place of the one
# left out.
file(REMOVE ${page}.in ${page})
execute_process(
    COMMAND ${PO4A} --no-update --force --variable langs=${LANG}
            --srcdir ${SOURCE_DIR} --destdir ${DIR} ${SOURCE_DIR}/po/man/po4a.cfg
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "po4a failed on po/man/${LANG}.po")
endif()
if(NOT EXISTS ${page}.in)
    message(WARNING "The manual page in ${LANG} is left out: po/man/${LANG}.po does not "
                    "translate every message of the English page (CONTRIBUTING: The manual page)")
    return()
endif()
# Set as the language sets it: names, key groups and key names unbroken.
execute_process(
    COMMAND ${PERL} ${SOURCE_DIR}/data/typeset-man-page ${page}.in ${LANG} ${SOURCE_DIR}/po/glossary.toml
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "data/typeset-man-page failed on the manual page in ${LANG}")
endif()
configure_file(${page}.in ${page} @ONLY)
