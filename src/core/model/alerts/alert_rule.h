// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"

#include <QString>

#include <chrono>
#include <optional>

namespace kiymet {

// What an alert watches: one side of a quote ("USDTRY", "GAUUSD", "GAUTRY", "ONS"; its bid is the
// buying side, its ask the selling side) or one of a product's two board prices, the product
// named as on the board.
struct AlertWatch {
    enum Kind { Quote, Product };
    enum Side { Buy, Sell }; // alış (bid, ALIŞ), satış (ask, SATIŞ)
    Kind kind = Quote;
    QString name; // the quote's code or the product's name
    Side side = Sell;

    bool operator==(const AlertWatch &) const = default;
};

// One alert rule as the dealer set it.
struct AlertRule {
    // Above: from at or below `level` to above it. Below: from at or above it to below it. Move:
    // `level` % away from where the price stood when the rule was armed, either way.
    enum Condition { Above, Below, Move };
    // Once switches itself off after it fires; Every fires again, `pause` after the last time at
    // the earliest.
    enum Repeat { Once, Every };

    static constexpr double defaultBandPercent = 0.05;
    static constexpr std::chrono::seconds defaultPause { 60 };

    AlertWatch watch;
    Condition condition = Above;
    double level = 0; // a price; for Move, a percentage above 0
    // How far (in % of the level) a price must go back past the level before a crossing may fire
    // again, so that a price hovering around the level fires once. 0 is allowed.
    double bandPercent = defaultBandPercent;
    Repeat repeat = Once;
    std::chrono::seconds pause = defaultPause;
    QString note;
    bool enabled = true;

    bool operator==(const AlertRule &) const = default;
};

// Where a rule stands between two prices. A fresh state has seen no price: the first trusted
// price arms the rule and never fires it, since no one saw a crossing.
struct AlertState {
    // The last trusted price; none before the first one, after a start or a source switch.
    std::optional<double> lastTrusted;
    // A crossing may fire: the price is on the near side of the level (for Move: always, once
    // there is an anchor).
    bool armed = false;
    // Move: the price the rule measures from; where it was armed, then where it last fired.
    double anchor = 0;
    // Prices went untrusted (stale, suspicious) since the last trusted one.
    bool gap = false;
    std::optional<Clock::TimePoint> firedAt;

    bool operator==(const AlertState &) const = default;
};

// What one new price does to a rule.
struct AlertStep {
    AlertState state;
    bool fired = false;
    // It fired on the first trusted price after untrusted ones: the level was crossed while the
    // prices could not be trusted.
    bool acrossGap = false;
    // A rule that fires once switches itself off now.
    bool switchOff = false;
};

// The firing rule. `price` is the rule's price now, `trusted` false while the feed is stale or
// the price comes from a quote flagged suspicious: then the rule neither fires nor re-arms, and
// the next trusted price is compared with the last trusted one. A rule that is switched off is
// never stepped.
AlertStep stepAlert(const AlertRule &rule, const AlertState &state, double price, bool trusted,
    Clock::TimePoint now);

// The most rules a dealer keeps; a saved file with more is not ours.
inline constexpr int maxAlertRules = 500;
inline constexpr int maxAlertNoteLength = 200;
inline constexpr double maxAlertBandPercent = 10; // the problem texts name these two
inline constexpr double maxAlertMovePercent = 100;
inline constexpr std::chrono::seconds maxAlertPause { 24 * 3600 };

// Why a rule cannot be kept, for the dealer to read beside the field at fault.
struct AlertRuleProblem {
    enum Field { Watch, Level, Band, Pause, Note };
    Field field;
    QString text;
};
// Nullopt when `rule` can be kept. A quote rule names one of the four codes; a level is a positive
// finite price (a Move one above 0 and at most maxAlertMovePercent); the band is 0 to
// maxAlertBandPercent; the pause 0 to maxAlertPause.
std::optional<AlertRuleProblem> alertRuleProblem(const AlertRule &rule);

} // namespace kiymet
