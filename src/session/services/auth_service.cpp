// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/services/auth_service.h"

#include "core/logging.h"
#include "core/services/account_data.h"
#include "session/preferences/preference_store.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace kiymet {

QList<std::pair<QByteArray, QByteArray>> getGeneralHeaders()
{
    return { { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") } };
}

namespace {

// A service that answers with more than this is not the account service.
constexpr qint64 maxBodySize = 1024 * 1024;
// Nor is one whose reply headers take longer than this after the request went out, or are
// larger. The network layer keeps growing headers in memory until they end; these bound it.
constexpr std::chrono::milliseconds maxHeaderTime { 2000 };
constexpr qint64 maxHeaderSize = 64 * 1024;

// Why a lookup was cut short by us rather than by the network.
enum class Cut { None, TimedOut, SlowHeaders, LargeHeaders, Oversized };

LookupResult failed(const QString &reason)
{
    return { LookupResult::Failed, {}, reason };
}

LookupResult unreachable(ServiceFailure failure, const QString &reason, int status = 0)
{
    return { LookupResult::Unreachable, {}, reason, failure, status };
}

// The charset parameter of a Content-Type value, or "" when there is none.
QByteArray declaredCharset(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0
            || QByteArrayView(parameter.first(equals).trimmed())
                    .compare("charset", Qt::CaseInsensitive)
                != 0)
            continue;
        QByteArray value = parameter.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.sliced(1, value.size() - 2);
        return value;
    }
    return {};
}

// The body as text in its declared charset, Latin-1 when none is declared or it is unknown.
std::optional<QString> decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = declaredCharset(contentType);
    QStringDecoder decoder(charset.constData());
    if (charset.isEmpty() || !decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    QString text = decoder(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

LookupResult readAccountBody(const QByteArray &body, const QByteArray &contentType)
{
    const auto text = decodeBody(body, contentType);
    if (!text)
        return failed(QStringLiteral("reply body does not match its declared charset"));
    nlohmann::json value;
    switch (parseShallowJson(text->toStdString(), value)) {
    case JsonRead::NotJson:
        return failed(QStringLiteral("reply body is not valid JSON"));
    case JsonRead::TooDeep:
        return failed(QStringLiteral("reply body nests deeper than %1 levels").arg(maxJsonDepth));
    case JsonRead::Parsed:
        break;
    }
    if (value.is_null())
        return {};
    if (!value.is_object())
        return failed(QStringLiteral("reply body is JSON but neither an object nor null"));
    return { LookupResult::AccountData, std::move(value), {} };
}

// Network errors below 200 (and the protocol failure) mean no complete reply arrived; the
// others only mirror an HTTP status, which the status check handles.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError
        && (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure);
}

LookupResult transportFailure(QNetworkReply::NetworkError error)
{
    const ServiceFailure failure = [error] {
        switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return ServiceFailure::Refused;
        case QNetworkReply::HostNotFoundError:
            return ServiceFailure::HostNotFound;
        case QNetworkReply::TimeoutError:
            return ServiceFailure::TimedOut;
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProtocolFailure:
            return ServiceFailure::ConnectionLost;
        case QNetworkReply::SslHandshakeFailedError:
            return ServiceFailure::Tls;
        default:
            return ServiceFailure::Network;
        }
    }();
    // errorString() would carry the address, and with it the access code.
    return unreachable(failure,
        QStringLiteral("no reply from the account service (%1)")
            .arg(QLatin1String(
                QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error))));
}

qint64 headerSize(const QNetworkReply &reply)
{
    qint64 size = 0;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        size += name.size() + value.size();
    return size;
}

LookupResult finishLookup(
    QNetworkReply &reply, Cut cut, const QString &code, PreferenceStore &preferences)
{
    // Nothing of a reply cut before its end is trusted, not even its status.
    switch (cut) {
    case Cut::TimedOut:
        return unreachable(
            ServiceFailure::TimedOut, QStringLiteral("the account service did not answer in time"));
    case Cut::SlowHeaders: // also a service that took the request and sends nothing
        return unreachable(ServiceFailure::TimedOut,
            QStringLiteral("reply headers did not end within %1 ms").arg(maxHeaderTime.count()));
    case Cut::LargeHeaders:
        return failed(
            QStringLiteral("reply headers are empty or larger than %1 bytes").arg(maxHeaderSize));
    case Cut::None:
    case Cut::Oversized:
        break;
    }
    if (cut == Cut::None && isTransportError(reply.error()))
        return transportFailure(reply.error());

    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qCDebug(lcAccount) << "account lookup status" << status;
    // A 5xx says nothing about the code: the service could not look it up.
    if (status >= 500 && status <= 599)
        return unreachable(ServiceFailure::ServerError,
            QStringLiteral("the account service answered with status %1").arg(status), status);
    if (status != 200)
        return {};

    preferences.saveSharedPrefs(code, nullptr, [](bool stored) {
        if (!stored)
            qCWarning(lcAccount) << "the access code could not be stored";
    });
    if (cut == Cut::Oversized)
        return failed(QStringLiteral("reply body is larger than %1 bytes").arg(maxBodySize));
    return readAccountBody(reply.readAll(), reply.rawHeader("Content-Type"));
}

} // namespace

AuthService::AuthService(QUrl serviceBase, std::chrono::milliseconds timeout,
    PreferenceStore &preferences, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(serviceBase))
    , m_timeout(timeout)
    , m_preferences(preferences)
{
    // The configured path stays as encoded: a "%2F" in it is part of a segment, not a "/".
    QString path = m_baseUrl.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    m_baseUrl.setPath(path + QStringLiteral("/api/v1/Auth"), QUrl::StrictMode);
    // A redirect to another host would have the code sent there, and its answer taken as ours.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void AuthService::checkCodeWithData(
    const QString &code, QObject *context, std::function<void(const LookupResult &)> done)
{
    Q_ASSERT(context);
    // "." and ".." stay dot segments however they are encoded, and the path would lose a level;
    // such a code can never reach the service as a code.
    if (code == u"." || code == u"..") {
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done)] {
                done(failed(QStringLiteral("the access code cannot be sent as a path segment")));
            },
            Qt::QueuedConnection);
        return;
    }
    // The code is one path segment: every character outside the unreserved set is encoded, "/"
    // and "?" included, and the address is built from encoded text so nothing decodes it back.
    const QByteArray address
        = m_baseUrl.toEncoded() + "/checkCodeWithData/" + QUrl::toPercentEncoding(code);
    QNetworkRequest request(QUrl::fromEncoded(address, QUrl::StrictMode));
    for (const auto &[name, value] : getGeneralHeaders())
        request.setRawHeader(name, value);

    QNetworkReply *reply = m_network.get(request);
    auto cut = std::make_shared<Cut>(Cut::None);
    const auto cutShort = [reply, cut](Cut why) {
        *cut = why;
        reply->abort();
    };

    QTimer::singleShot(m_timeout, reply, [cutShort] { cutShort(Cut::TimedOut); });
    auto *headerTimer = new QTimer(reply);
    headerTimer->setSingleShot(true);
    headerTimer->setInterval(maxHeaderTime);
    connect(headerTimer, &QTimer::timeout, reply, [cutShort] { cutShort(Cut::SlowHeaders); });
    // Sent again after a redirect, whose reply then gets its own time.
    connect(reply, &QNetworkReply::requestSent, headerTimer, qOverload<>(&QTimer::start));
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, headerTimer, cutShort] {
        headerTimer->stop();
        // The network layer drops headers it cannot take, too many or too long, and then
        // reads the body as if there were none; a status without a single header is such a reply.
        if (reply->rawHeaderPairs().isEmpty() || headerSize(*reply) > maxHeaderSize)
            cutShort(Cut::LargeHeaders);
    });
    connect(
        reply, &QNetworkReply::downloadProgress, reply, [cutShort](qint64 received, qint64 total) {
            if (received > maxBodySize || total > maxBodySize)
                cutShort(Cut::Oversized);
        });
    // The reply is read even when the caller is gone, so a status-200 reply still stores the code.
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, cut, code, caller = QPointer<QObject>(context), done = std::move(done)] {
            reply->deleteLater();
            const LookupResult result = finishLookup(*reply, *cut, code, m_preferences);
            if (caller)
                done(result);
        });
}

} // namespace kiymet
