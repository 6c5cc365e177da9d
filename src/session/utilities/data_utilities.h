#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace kiymet {

// The preference store: the key "code" only. The code is a credential, so it is kept in the
// desktop's secret service (keyring) when one answers; otherwise in a file of its own, readable
// by the user alone. A code found in that file moves into the keyring when the keyring works.
// No operation waits on the keyring longer than the lookup time-out.
//
// All three are asynchronous, on the UI thread. A callback given with a `context` is dropped
// when the context is destroyed first; without a context it is always called.
struct StoredCode {
    bool readable = true; // false: the store could not be read (an error for the caller)
    std::optional<QString> code; // absent when nothing is stored
};
void getSharedPrefs(QObject *context, std::function<void(const StoredCode &)> done);
// `done` gets false when the store did not accept the code.
void saveSharedPrefs(
    const QString &code, QObject *context = nullptr, std::function<void(bool)> done = {});
void clearPrefs(); // removes the code from the keyring and the file; nobody waits for it

// The fallback file of the preference store, in the user's data folder.
QString preferencesFilePath();

// The request headers of the account service: exactly "Content-Type: application/json".
QList<std::pair<QByteArray, QByteArray>> getGeneralHeaders();

} // namespace kiymet
