// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/preferences/preference_store.h"

#include <QTest>

#include <optional>

// The preference store's asynchronous operations, waited for.
namespace kiymet::test {

// Keeps the event loop running until the callback has filled `stored`; a callback that runs at
// once ends the wait immediately.
inline StoredCode storedCode(PreferenceStore &store)
{
    std::optional<StoredCode> stored;
    store.getSharedPrefs(nullptr, [&stored](const StoredCode &value) { stored = value; });
    // After 20 seconds without an answer, returns a recognisable placeholder rather than reading
    // an empty optional.
    if (!QTest::qWaitFor([&stored] { return stored.has_value(); }, 20000))
        return { false, QStringLiteral("(no answer)") };
    return *stored;
}

inline bool storeCode(PreferenceStore &store, const QString &code)
{
    // Optional, so that a reported false ends the wait instead of passing for no answer yet.
    std::optional<bool> stored;
    store.saveSharedPrefs(code, nullptr, [&stored](bool value) { stored = value; });
    // False for a timeout as well as a reported failure; `&&` reads the value only once it is
    // there.
    return QTest::qWaitFor([&stored] { return stored.has_value(); }, 20000) && *stored;
}

} // namespace kiymet::test
