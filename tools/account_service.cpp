// SPDX-License-Identifier: GPL-3.0-or-later

#include "account_service.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTextStream>

namespace {

using Status = QHttpServerResponder::StatusCode;

// Answers account lookups and status queries over HTTP. The server base class offers a request to
// handleRequest first and turns to missingHandler when that returns false, so an unknown GET path
// ends as 404. Account data comes from the map given at construction, while the status function is
// called anew for each status request.
const QByteArray jsonType = QByteArrayLiteral("application/json; charset=utf-8");
constexpr QStringView lookupPath = u"/api/v1/Auth/checkCodeWithData/";

} // namespace

AccountService::AccountService(
    DemoAccounts accounts, std::function<QJsonObject()> status, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_accounts(std::move(accounts))
    , m_status(std::move(status))
{
}

bool AccountService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The code is one percent-encoded path segment; read it from the encoded path so that an
    // encoded "/" or "?" stays part of the code.
    const QString path = request.url().path(QUrl::FullyEncoded);
    QHttpServerResponder responder = makeResponder(request, socket);
    // Checked before the path, so another method gets 405 even on an unknown path.
    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write(Status::MethodNotAllowed);
        return true;
    }
    if (path == u"/market/status") {
        responder.write(QJsonDocument(m_status()).toJson(QJsonDocument::Compact), jsonType);
        return true;
    }
    if (!path.startsWith(lookupPath))
        return false;
    const QString segment = path.sliced(lookupPath.size());
    // A plain "/" means a second segment and finds nothing, while "a%2Fb" is decoded to the code
    // "a/b".
    const auto account = segment.contains(u'/')
        ? m_accounts.cend()
        : m_accounts.constFind(QUrl::fromPercentEncoding(segment.toUtf8()));
    // Counts failed lookups as well as successful ones.
    ++m_lookups;
    // The code itself is never written out: it is the dealer's password.
    if (account == m_accounts.cend()) {
        QTextStream(stdout) << "account service: unknown code, 404" << Qt::endl;
        responder.write(Status::NotFound);
    } else {
        QTextStream(stdout) << "account service: demo code found, 200" << Qt::endl;
        responder.write(QJsonDocument(*account).toJson(QJsonDocument::Compact), jsonType);
    }
    return true;
}

void AccountService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(Status::NotFound);
}
