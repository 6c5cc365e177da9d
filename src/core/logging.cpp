// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/logging.h"

// Defines the four log categories, which filter rules select by name.
Q_LOGGING_CATEGORY(lcFeed, "kiymet.feed")
Q_LOGGING_CATEGORY(lcAccount, "kiymet.account")
Q_LOGGING_CATEGORY(lcUi, "kiymet.ui")
Q_LOGGING_CATEGORY(lcAlert, "kiymet.alert")
