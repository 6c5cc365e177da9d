// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/alerts/alert_rule.h"

#include "core/model/products/product.h"

#include <QStringList>

#include <cmath>
#include <utility>

namespace kiymet {

namespace {

// Prices carry a few decimals, but the level and the band's edge are products of doubles: a price
// within a hair of an edge counts as on it.
bool atMost(double price, double edge)
{
    return price <= edge + std::abs(edge) * 1e-12;
}

bool atLeast(double price, double edge)
{
    return price >= edge - std::abs(edge) * 1e-12;
}

// The price is past the level on the firing side.
bool beyond(const AlertRule &rule, double price)
{
    return rule.condition == AlertRule::Above ? !atMost(price, rule.level)
                                              : !atLeast(price, rule.level);
}

// The price is on the near side of the level, back past it by `band` (in % of the level).
bool nearSide(const AlertRule &rule, double price, double bandPercent)
{
    const double band = std::abs(rule.level) * bandPercent / 100;
    return rule.condition == AlertRule::Above ? atMost(price, rule.level - band)
                                              : atLeast(price, rule.level + band);
}

bool moved(const AlertRule &rule, double anchor, double price)
{
    return atLeast(std::abs(price - anchor), std::abs(anchor) * rule.level / 100);
}

} // namespace

AlertStep stepAlert(const AlertRule &rule, const AlertState &state, double price, bool trusted,
    Clock::TimePoint now)
{
    AlertStep step { state };
    AlertState &next = step.state;
    if (!trusted || !std::isfinite(price)) {
        next.gap = next.lastTrusted.has_value();
        return step;
    }
    const bool afterGap = std::exchange(next.gap, false);
    if (!state.lastTrusted) {
        // The first price seen arms the rule. One already past the level counts as just past
        // it, so it must come back by the band first.
        next.lastTrusted = price;
        next.anchor = price;
        next.armed = rule.condition == AlertRule::Move || nearSide(rule, price, 0);
        return step;
    }
    next.lastTrusted = price;

    const bool paused
        = rule.repeat == AlertRule::Every && state.firedAt && now - *state.firedAt < rule.pause;
    const bool crossing = rule.condition == AlertRule::Move ? moved(rule, state.anchor, price)
                                                            : state.armed && beyond(rule, price);
    if (crossing && !paused) {
        step.fired = true;
        step.acrossGap = afterGap;
        step.switchOff = rule.repeat == AlertRule::Once;
        next.firedAt = now;
        next.anchor = price;
        next.armed = rule.condition == AlertRule::Move;
        return step;
    }
    // A crossing during the pause keeps the rule armed: it fires once the pause is over, if the
    // price is still past the level.
    if (rule.condition != AlertRule::Move && !next.armed)
        next.armed = nearSide(rule, price, rule.bandPercent);
    return step;
}

std::optional<AlertRuleProblem> alertRuleProblem(const AlertRule &rule)
{
    static const QStringList codes { QStringLiteral("USDTRY"), QStringLiteral("GAUUSD"),
        QStringLiteral("GAUTRY"), QStringLiteral("ONS") };
    if (rule.watch.kind == AlertWatch::Quote && !codes.contains(rule.watch.name))
        return AlertRuleProblem { AlertRuleProblem::Watch,
            QStringLiteral("Bilinmeyen fiyat: %1").arg(rule.watch.name) };
    if (rule.watch.kind == AlertWatch::Product
        && (rule.watch.name.trimmed().isEmpty() || rule.watch.name.size() > maxProductNameLength))
        return AlertRuleProblem { AlertRuleProblem::Watch,
            QStringLiteral("Ürün adı boş ya da çok uzun.") };
    if (!std::isfinite(rule.level) || rule.level <= 0)
        return AlertRuleProblem { AlertRuleProblem::Level,
            QStringLiteral("Seviye sıfırdan büyük bir sayı olmalı.") };
    if (rule.condition == AlertRule::Move && rule.level > maxAlertMovePercent)
        return AlertRuleProblem { AlertRuleProblem::Level,
            QStringLiteral("Değişim en çok %100 olabilir.") };
    if (!std::isfinite(rule.bandPercent) || rule.bandPercent < 0
        || rule.bandPercent > maxAlertBandPercent)
        return AlertRuleProblem { AlertRuleProblem::Band,
            QStringLiteral("Bant %0 ile %10 arasında olmalı.") };
    if (rule.pause.count() < 0 || rule.pause > maxAlertPause)
        return AlertRuleProblem { AlertRuleProblem::Pause,
            QStringLiteral("Bekleme 0 ile %1 saniye arasında olmalı.").arg(maxAlertPause.count()) };
    if (rule.note.size() > maxAlertNoteLength)
        return AlertRuleProblem { AlertRuleProblem::Note,
            QStringLiteral("Not en çok %1 karakter olabilir.").arg(maxAlertNoteLength) };
    return std::nullopt;
}

} // namespace kiymet
