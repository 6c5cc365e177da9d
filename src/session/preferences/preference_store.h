// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kiymet {

// What the preference store holds under the key "code".
struct StoredCode {
    bool readable = true; // false: the store could not be read (an error for the caller)
    std::optional<QString> code; // absent when nothing is stored
};

// The preference store: the key "code" only. The code is a credential, so it is kept in the
// desktop's secret service (keyring) when one answers; otherwise in a file of its own, readable
// by the user alone. A code found in that file moves into the keyring when the keyring works
// and holds none; a code in both places is the keyring's, and the file is removed. A file that
// cannot be read or removed never hides the keyring's code. Reading and clearing wait on the
// keyring no longer than `keyringTimeout`; saving waits up to `saveTimeout`, since the keyring may
// be asking the dealer (to unlock it, or to create its first collection) and nobody waits for a
// save.
//
// All three operations are asynchronous, on the UI thread. A callback given with a `context` is
// dropped when the context is destroyed first; without a context it is always called.
class PreferenceStore {
public:
    static constexpr std::chrono::milliseconds defaultSaveTimeout = std::chrono::minutes(2);

    explicit PreferenceStore(std::chrono::milliseconds keyringTimeout,
        std::chrono::milliseconds saveTimeout = defaultSaveTimeout,
        std::shared_ptr<Clock> clock = std::make_shared<SystemClock>())
        : m_keyringTimeout(keyringTimeout)
        , m_saveTimeout(saveTimeout)
        , m_clock(std::move(clock))
    {
    }

    void getSharedPrefs(QObject *context, std::function<void(const StoredCode &)> done);
    // `done` gets false when the store did not accept the code.
    void saveSharedPrefs(
        const QString &code, QObject *context = nullptr, std::function<void(bool)> done = {});
    void clearPrefs(); // removes the code from the keyring and the file; nobody waits for it

private:
    std::chrono::milliseconds m_keyringTimeout;
    std::chrono::milliseconds m_saveTimeout;
    std::shared_ptr<Clock> m_clock; // measures both time-outs
    // Set once the keyring has failed; shared with the keyring jobs still running.
    std::shared_ptr<bool> m_keyringUnusable = std::make_shared<bool>(false);
};

// The fallback file of the preference store, in the user's data folder.
QString preferencesFilePath();

// Creates `folder`, and any missing folder above it, readable by the user alone. The data folder
// holds the preference store's file with a credential, and a folder made with the umask's modes
// would show that it exists and when it changed to everyone; every file kept there makes its
// folder this way, whichever comes first.
bool makePrivateFolder(const QString &folder);

} // namespace kiymet
