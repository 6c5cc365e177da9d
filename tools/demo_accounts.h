// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "price_walk.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The demo accounts: access code → the account data the account service answers with.
using DemoAccounts = QMap<QString, QJsonObject>;

struct AccountsLoad {
    std::optional<DemoAccounts> accounts;
    QString error; // when `accounts` is empty: one line, with line and column for bad JSON
    QStringList warnings; // account data the app would refuse; served anyway
};

// Reads the demo-code file: a JSON object whose keys are the access codes and whose values are
// the account data objects.
AccountsLoad loadDemoAccounts(const QString &path);

// A place code under which a dealer FX server publishes one instrument.
struct FxPlace {
    QString place;
    Instrument instrument;
};

// The FX accounts' servers: port as the account names it → the places published there.
// Accounts whose port is not a number are left out with a warning.
QMap<quint16, QList<FxPlace>> fxPlacesByPort(const DemoAccounts &accounts, QStringList &warnings);

// The text the app makes of a place value: strings as they are, anything else as its JSON text
// ("null" for a missing key).
QString placeText(const QJsonValue &value);
