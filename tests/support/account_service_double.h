// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QStringList>
#include <QUrl>

// Account data as the service sends it, with the keys tests change; an empty `isFx` leaves that
// key out.
inline QByteArray accountData(
    const QByteArray &fxAccountId = "\"fx-7\"", const QByteArray &isFx = "false")
{
    return R"({"ip":"10.0.0.5","port":"5001",)"
        + (isFx.isEmpty() ? QByteArray() : "\"isFX\":" + isFx + ',')
        + R"("isTickdata":true,"isCustom":false,"fxUsdTryPlace":"U","fxGauUsdPlace":"G",)"
          R"("fxGauTryPlace":"T","fxOnsPlace":"O","fxAccountId":)"
        + fxAccountId
        + R"(,"fxAccountPassword":"pw","tickDataIsRona":false,"tickDataIsHarem":true,)"
          R"("tickDataIsSaglamoglu":false,"tickDataIsAhlatci":false,"tickDataIsNadir":false,)"
          R"("tickDataIsIdeal":false,"tickDataIsOzbey":false})";
}

// The account service on 127.0.0.1: answers every lookup with `status` and `body` and keeps the
// codes it was asked for.
struct AccountServiceDouble {
    int status = 200;
    QByteArray body = "null";
    QStringList codes;
    QHttpServer server;
    quint16 port = 0;

    AccountServiceDouble()
    {
        server.setMissingHandler(
            [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                const QString path = request.url().path(QUrl::FullyEncoded);
                codes << QUrl::fromPercentEncoding(path.section(u'/', -1).toLatin1());
                responder.write(body, "application/json", QHttpServerResponder::StatusCode(status));
            });
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }
};
