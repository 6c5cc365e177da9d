// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/state/text_holder.h"

namespace kiymet {

// The login form: the text of the access code being typed.
struct AuthViewModel {
    static AuthViewModel &instance();

    AuthViewModel() = default;
    AuthViewModel(const AuthViewModel &) = delete;
    AuthViewModel &operator=(const AuthViewModel &) = delete;

    TextHolder codeController;
};

} // namespace kiymet
