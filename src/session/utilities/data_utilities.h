#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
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
// by the user alone. A code found in that file moves into the keyring when the keyring works.
// No operation waits on the keyring longer than the store's time-out.
//
// All three operations are asynchronous, on the UI thread. A callback given with a `context` is
// dropped when the context is destroyed first; without a context it is always called.
class PreferenceStore {
public:
    explicit PreferenceStore(std::chrono::milliseconds keyringTimeout)
        : m_keyringTimeout(keyringTimeout)
    {
    }

    void getSharedPrefs(QObject *context, std::function<void(const StoredCode &)> done);
    // `done` gets false when the store did not accept the code.
    void saveSharedPrefs(
        const QString &code, QObject *context = nullptr, std::function<void(bool)> done = {});
    void clearPrefs(); // removes the code from the keyring and the file; nobody waits for it

private:
    std::chrono::milliseconds m_keyringTimeout;
};

// The fallback file of the preference store, in the user's data folder.
QString preferencesFilePath();

// Creates `folder`, and any missing folder above it, readable by the user alone. The data folder
// holds the preference store's file with a credential, and a folder made with the umask's modes
// would show that it exists and when it changed to everyone; every file kept there makes its
// folder this way, whichever comes first.
bool makePrivateFolder(const QString &folder);

// The request headers of the account service: exactly "Content-Type: application/json".
QList<std::pair<QByteArray, QByteArray>> getGeneralHeaders();

} // namespace kiymet
