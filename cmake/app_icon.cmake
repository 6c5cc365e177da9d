# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows app icon, kiymet.ico: assets/images/app-icon.svg rendered at each size Windows shows
# an application at (the taskbar, title bar, Explorer's views, at every display scale) and packed
# into one file. The target kiymet_app_icon makes it; KIYMET_APP_ICON_ICO names it.

find_program(RSVG_CONVERT rsvg-convert REQUIRED) # librsvg2-bin
find_program(IMAGEMAGICK_CONVERT convert REQUIRED) # imagemagick

set(KIYMET_APP_ICON_ICO ${PROJECT_BINARY_DIR}/kiymet.ico)

block(SCOPE_FOR VARIABLES)
    set(svg ${PROJECT_SOURCE_DIR}/assets/images/app-icon.svg)
    set(dir ${PROJECT_BINARY_DIR}/app-icon)
    set(pngs)
    set(commands)
    foreach(side 16 20 24 32 40 48 64 128 256)
        list(APPEND pngs ${dir}/${side}.png)
        list(APPEND commands COMMAND ${RSVG_CONVERT} -w ${side} -h ${side} -o ${dir}/${side}.png
                                     ${svg})
    endforeach()
    add_custom_command(OUTPUT ${KIYMET_APP_ICON_ICO}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                       ${commands}
                       COMMAND ${IMAGEMAGICK_CONVERT} ${pngs} ${KIYMET_APP_ICON_ICO}
                       DEPENDS ${svg}
                       COMMENT "Making the Windows app icon kiymet.ico"
                       VERBATIM)
endblock()
add_custom_target(kiymet_app_icon DEPENDS ${KIYMET_APP_ICON_ICO})
