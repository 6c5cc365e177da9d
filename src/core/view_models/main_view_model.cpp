// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/view_models/main_view_model.h"

namespace kiymet {

MainViewModel &MainViewModel::instance()
{
    // Initialised once, even if two threads make the first call together.
    static MainViewModel settings;
    return settings;
}

} // namespace kiymet
