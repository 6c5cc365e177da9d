// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo_accounts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The keys the app reads, with the JSON type it requires (Undefined: any type).
struct AccountKey {
    const char *name;
    QJsonValue::Type type;
};

// Warnings for an account follow this order. Keys marked Undefined are never warned about, not
// even when missing.
constexpr AccountKey accountKeys[] = {
    { "ip", QJsonValue::String },
    { "port", QJsonValue::String },
    { "isFX", QJsonValue::Bool },
    { "isTickdata", QJsonValue::Bool },
    { "isCustom", QJsonValue::Bool },
    { "fxUsdTryPlace", QJsonValue::Undefined },
    { "fxGauUsdPlace", QJsonValue::Undefined },
    { "fxGauTryPlace", QJsonValue::Undefined },
    { "fxOnsPlace", QJsonValue::Undefined },
    { "fxAccountId", QJsonValue::String },
    { "fxAccountPassword", QJsonValue::String },
    { "tickDataIsRona", QJsonValue::Bool },
    { "tickDataIsHarem", QJsonValue::Bool },
    { "tickDataIsSaglamoglu", QJsonValue::Bool },
    { "tickDataIsAhlatci", QJsonValue::Bool },
    { "tickDataIsNadir", QJsonValue::Bool },
    { "tickDataIsIdeal", QJsonValue::Bool },
    { "tickDataIsOzbey", QJsonValue::Bool },
};

// "line:column" (both from 1) of a byte offset, the column counted in characters.
QString lineAndColumn(const QByteArray &text, qsizetype offset)
{
    // first() must not reach past the end of the text, so the offset is capped at its size.
    const QByteArrayView before = QByteArrayView(text).first(std::min(offset, text.size()));
    // On the first line lastIndexOf gives -1, so the line starts at 0. For offset 4 in "{", a line
    // feed and "  x", the line starts at 2 and the result is "2:3".
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    const qsizetype column = QString::fromUtf8(before.sliced(lineStart)).size() + 1;
    return QString::number(before.count('\n') + 1) + u':' + QString::number(column);
}

QStringList accountWarnings(const QString &code, const QJsonObject &account)
{
    QStringList warnings;
    for (const AccountKey &key : accountKeys) {
        const QJsonValue value = account.value(QLatin1StringView(key.name));
        // A missing key gives an Undefined value, whose type differs from the required one, so
        // this test catches missing and mistyped keys alike.
        if (key.type != QJsonValue::Undefined && value.type() != key.type)
            warnings += code + u": \"" + QLatin1StringView(key.name)
                + (value.isUndefined() ? u"\" is missing" : u"\" has the wrong type")
                + u"; the app stops reading the account data there";
    }
    return warnings;
}

} // namespace

// Loads everything or nothing: an unreadable file, bad JSON or one account that is not an object
// returns an error with accounts unset. Warnings do not stop the load.
AccountsLoad loadDemoAccounts(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { {}, path + u": cannot read: " + file.errorString(), {} };
    const QByteArray text = file.readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return { {},
            path + u':' + lineAndColumn(text, parseError.offset) + u": not valid JSON: "
                + parseError.errorString(),
            {} };
    if (!document.isObject())
        return { {}, path + u": must hold one JSON object of access codes", {} };

    // The map is set before the loop, so a file holding {} loads as zero accounts and not as an
    // error.
    AccountsLoad load { DemoAccounts {}, {}, {} };
    const QJsonObject codes = document.object();
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        if (!it.value().isObject())
            return { {}, path + u": the account data of \"" + it.key() + u"\" is not an object",
                {} };
        load.accounts->insert(it.key(), it.value().toObject());
        load.warnings += accountWarnings(it.key(), it.value().toObject());
    }
    return load;
}

QString placeText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // QJsonDocument holds an array or an object, not a bare value. The value is therefore wrapped
    // in an array and the brackets are cut off again: [7] becomes 7.
    if (value.isUndefined())
        return QStringLiteral("null");
    // The account service serves the data as Qt writes it, so its JSON text is what the app reads.
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.sliced(1, array.size() - 2));
}

// Merges the places of accounts that share a port into one list. Accounts are visited in the order
// of their codes, so on a conflict the lowest code wins.
QMap<quint16, QList<FxPlace>> fxPlacesByPort(const DemoAccounts &accounts, QStringList &warnings)
{
    static const std::pair<const char *, Instrument> placeKeys[] = {
        { "fxUsdTryPlace", Instrument::UsdTry },
        { "fxGauUsdPlace", Instrument::GauUsd },
        { "fxGauTryPlace", Instrument::GauTry },
        { "fxOnsPlace", Instrument::Ons },
    };
    QMap<quint16, QList<FxPlace>> byPort;
    for (auto it = accounts.begin(); it != accounts.end(); ++it) {
        const QJsonObject &account = it.value();
        // toBool gives false for a missing key or a value that is not a JSON bool, and such an
        // account is passed over without a warning here.
        if (!account.value(u"isFX").toBool())
            continue;
        bool isNumber = false;
        // toString gives an empty text for a JSON number, so "5000" is accepted while a bare 5000
        // ends in the warning.
        const uint port = account.value(u"port").toString().toUInt(&isNumber);
        if (!isNumber || port == 0 || port > 65535) {
            warnings += it.key() + u": \"port\" is not a TCP port; its FX server is not served";
            continue;
        }
        // Creates an empty list the first time a port is seen.
        QList<FxPlace> &places = byPort[quint16(port)];
        for (const auto &[key, instrument] : placeKeys) {
            const QString place = placeText(account.value(QLatin1StringView(key)));
            const auto same = [&place](const FxPlace &p) { return p.place == place; };
            const auto known = std::find_if(places.cbegin(), places.cend(), same);
            // The same place with the same instrument is dropped silently, as when two accounts
            // share a server. With another instrument the first entry stays and a warning is
            // added. Two missing keys in one account clash this way too, since both become "null".
            if (known == places.cend())
                places.append({ place, instrument });
            else if (known->instrument != instrument)
                warnings += it.key() + u": place \"" + place
                    + u"\" already names another instrument on port " + QString::number(port);
        }
    }
    return byPort;
}
