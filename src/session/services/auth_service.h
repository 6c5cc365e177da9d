#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>

namespace kiymet {

class PreferenceStore;

// What one account lookup yielded.
struct LookupResult {
    enum Kind {
        AccountData, // status 200 with a JSON object: `data` holds it
        Nothing, // a status other than 200, or status 200 with JSON null
        Failed, // no reply, time-out, an undecodable or oversized body, or JSON of another kind
    } kind
        = Nothing;
    nlohmann::json data;
    QString error; // Failed only: a short reason for the log, never holding the code
};

// Client of the account web service.
class AuthService : public QObject {
    Q_OBJECT

public:
    // A status-200 reply stores the code in `preferences`.
    AuthService(QUrl serviceBase, std::chrono::milliseconds timeout, PreferenceStore &preferences,
        QObject *parent = nullptr);

    QUrl baseUrl() const { return m_baseUrl; } // ends in "/api/v1/Auth"

    // Looks `code` up and calls `done` once, on the event loop, with the result; never when
    // `context` has been destroyed by then. A status-200 reply stores the code without waiting.
    void checkCodeWithData(
        const QString &code, QObject *context, std::function<void(const LookupResult &)> done);

private:
    QUrl m_baseUrl;
    std::chrono::milliseconds m_timeout;
    PreferenceStore &m_preferences;
    QNetworkAccessManager m_network;
};

} // namespace kiymet
