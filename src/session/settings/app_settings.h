// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_model/quote_store.h"

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace kiymet {

// The settings of an installation (never the access code): an INI file in the user's config
// folder, each value overridable on the command line. Defaults point at the demo market. A default
// that --help names or the feed's options start from is a constant here, written nowhere else.
struct AppSettings {
    static constexpr QLatin1StringView defaultTickHost { "127.0.0.1" };
    static constexpr std::chrono::milliseconds defaultLookupTimeout { 15000 };
    static constexpr std::chrono::milliseconds defaultFeedSilence { 30000 };
    static constexpr double defaultQuoteJumpPercent = QuoteStore::defaultJumpPercent;
    static constexpr bool defaultRestoreSession = true;
    static constexpr bool defaultFlash = true;
    static constexpr int maxShopNameLength = 60;

    QUrl accountService { QStringLiteral("http://127.0.0.1:8080") }; // before "/api/v1/Auth"
    QString tickHost { defaultTickHost };
    QUrl developerUrl { QStringLiteral("https://kiymet.app/destek") };
    std::chrono::milliseconds lookupTimeout = defaultLookupTimeout; // a lookup fails after this
    std::chrono::milliseconds feedSilence = defaultFeedSilence; // an open feed this quiet is stale
    // A quote whose mid moves more than this is suspicious; 0: off.
    double quoteJumpPercent = defaultQuoteJumpPercent;
    // Source port → port actually dialled, for a tick-data server (a demo or test market) that
    // serves the sources on other ports. Empty: the sources' own ports.
    QHash<qint64, quint16> tickPorts;
    // The day's cards, source and window come back at the next start.
    bool restoreSession = defaultRestoreSession;
    // A price that changed is tinted green or red for a moment; its arrow shows either way.
    bool flash = defaultFlash;
    // The title of the customers' screen; empty: none.
    QString shopName;
    // Which of the screens (by index, from 0) the customers' screen fills; none: the last one.
    std::optional<int> boardScreen;
};

// The outcome of reading the INI file and the command line. When `exitCode` is set the program
// prints `message` (to stdout for --help/--version with code 0, to stderr otherwise) and exits.
struct SettingsLoad {
    AppSettings settings;
    std::optional<int> exitCode;
    QString message;
};

// `arguments` as QCoreApplication::arguments() gives them (program name first). A bad value is
// refused with a one-line message naming the setting and exit code 2.
SettingsLoad loadAppSettings(const QStringList &arguments);

} // namespace kiymet
