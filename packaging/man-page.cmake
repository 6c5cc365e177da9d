# SPDX-License-Identifier: GPL-3.0-or-later

# Writes a gzipped man page from a program's --help and --version, with the sections of an
# include file (FILES, EXIT STATUS …) that the help does not give:
#   cmake -DHELP2MAN=… -DPROGRAM=… -DNAME=… -DINCLUDE=….h2m -DOUTPUT=….1.gz
#         [-DSOURCE_PATH=… -DINSTALLED_PATH=…] -P man-page.cmake
# SOURCE_PATH, a path of the build machine that the help names, is written as INSTALLED_PATH.

# The help names files under the home folder; "~" reads right for every user.
set(ENV{HOME} "~")
unset(ENV{XDG_CONFIG_HOME})
# help2man takes its arguments as bytes; NAME may hold Turkish letters.
set(ENV{PERL_UNICODE} A)

execute_process(
    COMMAND "${HELP2MAN}" --no-info --locale=C.UTF-8 "--name=${NAME}" "--include=${INCLUDE}"
            "${PROGRAM}"
    OUTPUT_VARIABLE page
    ERROR_VARIABLE errors
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "help2man ${PROGRAM}: ${errors}")
endif()

if(SOURCE_PATH)
    # help2man writes every hyphen as "\-".
    string(REPLACE "-" "\\-" from "${SOURCE_PATH}")
    string(REPLACE "-" "\\-" to "${INSTALLED_PATH}")
    string(REPLACE "${from}" "${to}" page "${page}")
endif()

string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${page}")
# -n leaves out the name and time stamp, so the package is the same from build to build.
execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip ${plain} failed")
endif()
