// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "demo_accounts.h"

#include <QAbstractHttpServer>
#include <QJsonObject>

#include <functional>

// The account web service: GET /api/v1/Auth/checkCodeWithData/<code> answers the demo account's
// data or 404. GET /market/status answers what `status` reports, for tests and curious users.
class AccountService : public QAbstractHttpServer {
    Q_OBJECT

public:
    AccountService(
        DemoAccounts accounts, std::function<QJsonObject()> status, QObject *parent = nullptr);

    int lookups() const { return m_lookups; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    DemoAccounts m_accounts;
    std::function<QJsonObject()> m_status;
    int m_lookups = 0;
};
