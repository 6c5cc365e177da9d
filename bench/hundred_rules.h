// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/alerts/alert_rule.h"
#include "session/products/product_board.h"

#include <QList>

namespace kiymet {

// A dealer's 100 alert rules, half on the four quotes and half on the products of `board`, with
// levels that no price of the benches crosses: what rules cost on the chunks that fire none.
inline QList<AlertRule> hundredRules(const ProductBoard &board)
{
    const char *codes[] = { "USDTRY", "GAUUSD", "GAUTRY", "ONS" };
    QList<AlertRule> rules;
    for (int i = 0; i < 100; ++i) {
        AlertRule rule;
        rule.repeat = AlertRule::Every;
        if (i % 2 == 0) {
            rule.watch = { AlertWatch::Quote, QString::fromLatin1(codes[i / 2 % 4]),
                AlertWatch::Side(i / 8 % 2) };
            rule.level = 1e6; // far above every price
        } else {
            rule.watch = { AlertWatch::Product, board.product(i / 2 % board.count()).name,
                AlertWatch::Side(i / 4 % 2) };
            rule.condition = i % 3 == 0 ? AlertRule::Move : AlertRule::Below;
            rule.level = rule.condition == AlertRule::Move ? 50 : 1;
        }
        rules.append(rule);
    }
    return rules;
}

} // namespace kiymet
