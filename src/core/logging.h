// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// Never log the access code or the FX password in any of these.
Q_DECLARE_LOGGING_CATEGORY(lcFeed) // kiymet.feed
Q_DECLARE_LOGGING_CATEGORY(lcAccount) // kiymet.account
Q_DECLARE_LOGGING_CATEGORY(lcUi) // kiymet.ui
Q_DECLARE_LOGGING_CATEGORY(lcAlert) // kiymet.alert
