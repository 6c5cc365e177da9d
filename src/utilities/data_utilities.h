#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kiymet {

// The preference store: the key "code" only, in its own file, readable by the user alone.
struct StoredCode {
    bool readable = true; // false: the store could not be read (an error for the caller)
    std::optional<QString> code; // absent when nothing is stored
};
StoredCode getSharedPrefs();
bool saveSharedPrefs(const QString &code); // false when the store did not accept it
void clearPrefs(); // removes every entry; callers do not wait for it

// Where the preference store lives: a file of its own in the user's data folder.
QString preferencesFilePath();

// The request headers of the account service: exactly "Content-Type: application/json".
QList<std::pair<QByteArray, QByteArray>> getGeneralHeaders();

} // namespace kiymet
