// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/price_model/price_model.h"

#include "core/model/number_rules.h"

namespace kiymet {

namespace {

QString orNull(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

nlohmann::ordered_json jsonOrNull(const std::optional<QString> &text)
{
    // A default-constructed value is JSON null, so an absent field keeps its key in the map.
    return text ? nlohmann::ordered_json(text->toStdString()) : nlohmann::ordered_json();
}

} // namespace

QString PriceModel::toString() const
{
    // Prices go through formatShortest, so a bid of 42 prints as "42.0".
    return u"PriceModel(code: " % code % u", category: " % orNull(category) % u", description: "
        % orNull(description) % u", bid: " % formatShortest(bid) % u", ask: " % formatShortest(ask)
        % u", time: " % time % u")";
}

nlohmann::ordered_json PriceModel::toMap() const
{
    // ordered_json keeps the order of insertion, so the order of these assignments is the order of
    // the keys.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["Code"] = code.toStdString();
    map["Category"] = jsonOrNull(category);
    map["Description"] = jsonOrNull(description);
    map["Bid"] = bid;
    map["Ask"] = ask;
    map["Time"] = time.toStdString();
    return map;
}

int quoteDecimals(QStringView code)
{
    // Any other code, known or not, gets two decimals.
    return code == u"USDTRY" || code == u"GAUUSD" ? 4 : 2;
}

QString quoteName(const QString &code)
{
    // Only the shown name differs; lookups still compare the code "GAUUSD".
    return code == u"GAUUSD" ? QStringLiteral("XAUUSD") : code;
}

} // namespace kiymet
