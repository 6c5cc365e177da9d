// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/model/alerts/alert_rule.h"
#include "core/model/price_model/quote_store.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kiymet {

class ProductBoard;

// One alert that fired, as the dealer is told it.
struct AlertFiring {
    quint64 ruleKey = 0; // 0: fired in an earlier run
    AlertWatch watch;
    QString summary; // "USDTRY satış 42,6000 üstüne çıktı"
    QString body; // the price and the time of its quote, and the rule's note
    QDateTime at;
    QString note; // the rule's note, the last line of `body`; empty when it has none

    // `body` without the dealer's note, for where customers may read it.
    QString bodyWithoutNote() const
    {
        return note.isEmpty() ? body : body.chopped(note.size() + 1);
    }

    bool operator==(const AlertFiring &) const = default;
};

// What a rule did that a restart keeps. It is tied to the rule by its row and the rule itself, so
// that a rule changed or removed while Kıymet was closed takes nothing of what another did.
struct AlertRuleDay {
    qsizetype row = 0;
    AlertRule rule;
    QDateTime lastFired;
    bool pausing = false; // a "her seferinde" rule's pause counts from lastFired
    bool operator==(const AlertRuleDay &) const = default;
};

// The alerts' day, as a restart takes it up: what the rules did, and the alerts fired today.
struct AlertDay {
    QList<AlertRuleDay> rules; // the rules that fired, by row
    QList<AlertFiring> fired; // oldest first
    bool operator==(const AlertDay &) const = default;
};

// The dealer's alert rules with where each stands, stepped at every data chunk. Rules are not
// tied to a source: a switch re-arms them all.
class AlertBook : public QObject {
    Q_OBJECT

public:
    // Where a rule stands, as the list shows it.
    enum Status {
        Armed, // a crossing fires it
        Waiting, // it fired, and waits to come back past the level or for its pause
        Off,
        Muted, // its price is stale or suspicious now
        NoProduct, // "ürün yok": the product it watches is not on the board
        NoPrice, // no price yet
    };

    // Until a fired alert's mark has been in sight this long, it counts as unseen: the info bar
    // tells it as long.
    static constexpr std::chrono::milliseconds seenAfter { 10000 };

    explicit AlertBook(std::shared_ptr<Clock> clock, const QList<AlertRule> &rules = {},
        QObject *parent = nullptr);
    ~AlertBook() override;

    qsizetype count() const { return qsizetype(m_rules.size()); }
    const AlertRule &rule(qsizetype row) const { return m_rules[size_t(row)].rule; }
    // Tells rules apart while they are added and removed.
    quint64 key(qsizetype row) const { return m_rules[size_t(row)].key; }
    qsizetype rowOf(quint64 key) const; // -1 for none
    QList<AlertRule> rules() const;
    Status status(qsizetype row) const;
    std::optional<QDateTime> lastFired(qsizetype row) const
    {
        return m_rules[size_t(row)].lastFired;
    }

    // The dealer's edits: each applies at once and announces rulesChanged; a rule that
    // alertRuleProblem refuses, one too many, or a row that does not exist changes nothing and
    // returns false. A rule added or changed starts afresh, armed by its price now (the one the
    // last evaluate saw), so that the next price may fire it; before any price, or after a source
    // switch until the new source's first, its next price arms it.
    bool add(const AlertRule &rule);
    bool replace(qsizetype row, const AlertRule &rule);
    bool remove(qsizetype row);
    bool setEnabled(qsizetype row, bool enabled);

    // Steps every rule that is on with its price now. `stale`: the feed is down or silent.
    // Allocates nothing unless a rule fires. `quotes` and `products` are where add and replace
    // find a rule's price until the next evaluate or rearm: they must live as long.
    void evaluate(const QuoteStore &quotes, const ProductBoard &products, bool stale);
    // The source changed: every rule is armed afresh by its next price; a pause goes on.
    void rearm();

    // The alerts fired today, oldest first; the first evaluate of a new day empties it.
    const QList<AlertFiring> &firedToday() const { return m_fired; }

    // The day as it stands, to keep across a restart.
    AlertDay day() const;
    // Takes up the day an earlier run kept, before the first price: the last firings and pauses
    // of the rules it still ties to, and its fired alerts.
    void restoreDay(const AlertDay &day);

    // A fired alert's mark on the price it watches: shown until the price was in sight of the
    // dealer (the caller knows: its window active, the line or row on screen) at least seenAfter
    // after it fired.
    // The summary of the last alert on it while its mark shows.
    std::optional<QString> unseen(AlertWatch::Kind kind, QStringView name) const;
    bool anyUnseen() const { return !m_unseen.isEmpty(); }
    // The price of `kind` and `name` is in sight now; false when that changed nothing.
    bool seen(AlertWatch::Kind kind, QStringView name);

signals:
    void fired(const AlertFiring &firing);
    // The rules changed: an edit, or a "bir kez" rule switched itself off. Never on a plain tick.
    void rulesChanged();

private:
    struct Entry {
        Entry(quint64 key, const AlertRule &rule)
            : key(key)
            , rule(rule)
        {
        }
        quint64 key;
        AlertRule rule;
        AlertState state;
        Status status = NoPrice;
        std::optional<QDateTime> lastFired;
        qsizetype productRow = -1; // where its product was last found on the board
    };
    struct Unseen {
        AlertWatch::Kind kind;
        QString name;
        QString summary;
        Clock::TimePoint firedAt;
    };

    // Where the last evaluate found the prices.
    struct Prices {
        const QuoteStore *quotes;
        const ProductBoard *products;
        bool stale;
    };
    // What one step of the rules reads, looked up once for all of them.
    struct Pass {
        const Prices &prices;
        const PriceModel *gauTry; // the gram-gold quote every product's price comes from
        bool gauTryTrusted;
        Clock::TimePoint now;
    };

    Pass startPass(const Prices &prices) const;
    // Steps `entry`, which is on; true when it switched itself off.
    bool stepRule(Entry &entry, const Pass &pass);
    // A rule just added or changed is armed by its price now, if there is one.
    void armNow(Entry &entry);
    // `rising`: the price is above where a Move rule measured from.
    void fire(Entry &entry, bool acrossGap, double price, bool rising, const QString &quoteTime);
    void keepToday();

    std::shared_ptr<Clock> m_clock;
    std::vector<Entry> m_rules;
    QList<AlertFiring> m_fired;
    QList<Unseen> m_unseen;
    std::optional<Prices> m_prices; // none before the first evaluate and after a rearm
    quint64 m_nextKey = 1;
};

// How a watched price reads: "USDTRY satış", "XAUUSD alış", "Çeyrek Altın SATIŞ".
QString alertWatchText(const AlertWatch &watch);
// The rule's condition as the form and the list say it: "42,6000 üstüne çıkınca", "%1 değişince".
QString alertConditionText(const AlertRule &rule);
// A rule's pause as the dealer reads it: "Yok", "30 sn", "5 dk", "1 saat".
QString alertPauseText(std::chrono::seconds pause);
// A price as alerts show it, with a decimal comma: "42,6000".
QString alertPriceText(double price, int decimals);
// The price `watch` stands at now: the quote's side, or the product's board price in lira;
// nullopt while there is none. `productRow` is where the product was found last (-1: unknown);
// it is updated, to -1 when the board has no product of that name.
std::optional<double> watchedPrice(const AlertWatch &watch, const QuoteStore &quotes,
    const ProductBoard &products, qsizetype &productRow);

} // namespace kiymet
