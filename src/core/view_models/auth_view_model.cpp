// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/view_models/auth_view_model.h"

namespace kiymet {

AuthViewModel &AuthViewModel::instance()
{
    // Built on the first call and shared by each later one.
    static AuthViewModel form;
    return form;
}

} // namespace kiymet
