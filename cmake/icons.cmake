# SPDX-License-Identifier: GPL-3.0-or-later

# Our icons, rendered from assets/icons/*.svg at build time into PNGs at every scale Windows offers
# a screen, so that each screen draws pixels made for it and no SVG library is loaded at run time.
# icons/NAME.svg becomes the resource :/assets/icons/NAME/SIDE.png, SIDE its side in device
# pixels; assetIcon() and assetPixmap() (src/app/theme/assets.h) pick among them.

find_program(RSVG_CONVERT rsvg-convert REQUIRED) # librsvg2-bin

# In per cent: the display scales Windows offers from 100 % to 300 % (Linux desktops use 100 % and
# 200 %). A screen at a scale between them is drawn from the next larger rendering, scaled down.
set(KIYMET_ICON_SCALES 100 125 150 200 250 300)

# Each icon as NAME=SIZE[,SIZE…]: the logical sizes, in pixels, the screens draw it at.
set(KIYMET_ICONS
    add=16            # the pane actions' mark
    app-icon=16,32    # the notification area's icon (Windows), from images/app-icon.svg
    bell=16           # the alerts pane item
    bell-lit=14,16    # the fired-alert mark beside a price; the alert info bar
    buy=16            # the free-market menu's entries (a menu's small icon size)
    sell=16
    check=14          # a checked box in a list (style sheet)
    chevron=14        # the source drop-down
    chevron-dark=14   # a combo box's arrow (style sheet)
    close=16          # the info bar's close button
    customer-board=16 # the pane items of the windows beside the main one
    mini-window=16
    refresh=20        # the refresh button's glyph
    suspicious=14     # the suspicious-price mark beside a price
    warning=16        # the warning info bar
)

# kiymet_add_icons(TARGET): renders KIYMET_ICONS and compiles them into TARGET's resources.
function(kiymet_add_icons target)
    set(pngs)
    foreach(icon IN LISTS KIYMET_ICONS)
        if(NOT icon MATCHES "^([a-z-]+)=([0-9,]+)$")
            message(FATAL_ERROR "KIYMET_ICONS: '${icon}' is not NAME=SIZE[,SIZE…]")
        endif()
        set(name ${CMAKE_MATCH_1})
        string(REPLACE "," ";" sizes ${CMAKE_MATCH_2})
        set(sides)
        foreach(size IN LISTS sizes)
            foreach(scale IN LISTS KIYMET_ICON_SCALES)
                math(EXPR side "(${size} * ${scale} + 50) / 100") # rounded as Qt rounds
                list(APPEND sides ${side})
            endforeach()
        endforeach()
        list(REMOVE_DUPLICATES sides)
        set(svg ${PROJECT_SOURCE_DIR}/assets/icons/${name}.svg)
        if(NOT EXISTS ${svg})
            set(svg ${PROJECT_SOURCE_DIR}/assets/images/${name}.svg)
        endif()
        set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons/${name})
        set(outputs)
        set(commands)
        foreach(side IN LISTS sides)
            list(APPEND outputs ${dir}/${side}.png)
            list(APPEND commands COMMAND ${RSVG_CONVERT} -w ${side} -h ${side}
                                         -o ${dir}/${side}.png ${svg})
        endforeach()
        add_custom_command(OUTPUT ${outputs}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                           ${commands}
                           DEPENDS ${svg}
                           COMMENT "Rendering icons/${name}.svg"
                           VERBATIM)
        list(APPEND pngs ${outputs})
    endforeach()
    qt_add_resources(${target} kiymet_icons PREFIX /assets BASE ${CMAKE_CURRENT_BINARY_DIR}
                     FILES ${pngs})
endfunction()
