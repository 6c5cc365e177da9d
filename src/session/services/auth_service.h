// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

namespace kiymet {

class PreferenceStore;

// The request headers of the account service: exactly "Content-Type: application/json".
QList<std::pair<QByteArray, QByteArray>> getGeneralHeaders();

// Why the account service gave no answer of its own.
enum class ServiceFailure {
    Refused, // nothing listens at its address
    HostNotFound, // its host name does not resolve
    TimedOut, // no reply, or no whole reply head, in time
    ConnectionLost, // the connection broke before the reply was whole
    Tls, // no secure connection could be set up
    ServerError, // a 5xx status: the service, or a gateway in front of it, is in trouble
    Network, // any other way the request could not be carried
};

// What one account lookup yielded.
struct LookupResult {
    enum Kind {
        AccountData, // status 200 with a JSON object: `data` holds it
        Nothing, // a status other than 200 and below 500, or status 200 with JSON null
        Unreachable, // no answer of the service's own: `failure` says why
        Failed, // an answer that cannot be used: an undecodable or oversized body, JSON of
                // another kind, or reply headers no service sends
    } kind
        = Nothing;
    nlohmann::json data;
    QString error; // Unreachable and Failed: a short reason for the log, never holding the code
    ServiceFailure failure = ServiceFailure::Network; // Unreachable only
    int status = 0; // ServerError only: the status the reply carried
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
