// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/alerts/alert_book.h"

#include "core/feeds/feed_sources.h"
#include "core/model/number_rules.h"
#include "core/model/products/product_pricing.h"
#include "session/products/product_board.h"

#include <algorithm>
#include <cmath>

namespace kiymet {

namespace {

// A product's price in lira as the board groups it, with kuruş only where there are some.
QString productPriceText(double lira)
{
    // Rounding to whole kuruş first makes the remainder test exact: 12.5 lira gives 1250,
    // remainder 50, and passes 1; 12 lira gives 1200 and passes 100.
    const qint64 kurus = std::llround(lira * 100);
    return formatBoardPrice(kurus, kurus % 100 == 0 ? 100 : 1);
}

QString priceText(const AlertWatch &watch, double price)
{
    return watch.kind == AlertWatch::Product ? productPriceText(price)
                                             : alertPriceText(price, quoteDecimals(watch.name));
}

QString levelText(const AlertRule &rule)
{
    // A Move level is a percentage, so it bypasses the price formats. Fifteen significant digits
    // hide binary noise: 0.5 becomes "%0,5".
    if (rule.condition == AlertRule::Move)
        return u'%' + QString::number(rule.level, 'g', 15).replace(u'.', u',');
    return priceText(rule.watch, rule.level);
}

} // namespace

QString alertWatchText(const AlertWatch &watch)
{
    if (watch.kind == AlertWatch::Product)
        return watch.name
            + (watch.side == AlertWatch::Buy ? QStringLiteral(" ALIŞ") : QStringLiteral(" SATIŞ"));
    return quoteName(watch.name)
        + (watch.side == AlertWatch::Buy ? QStringLiteral(" alış") : QStringLiteral(" satış"));
}

QString alertConditionText(const AlertRule &rule)
{
    switch (rule.condition) {
    case AlertRule::Above:
        return levelText(rule) + u" üstüne çıkınca";
    case AlertRule::Below:
        return levelText(rule) + u" altına inince";
    case AlertRule::Move:
        break;
    }
    return levelText(rule) + u" değişince";
}

QString alertPauseText(std::chrono::seconds pause)
{
    const qint64 seconds = pause.count();
    // Zero has to be tested first: it divides evenly by 3600 and would read "0 saat".
    if (seconds == 0)
        return QStringLiteral("Yok");
    // The largest unit that divides evenly is used, so nothing is rounded away: 7200 gives "2
    // saat", 5400 gives "90 dk" and 90 gives "90 sn".
    if (seconds % 3600 == 0)
        return QStringLiteral("%1 saat").arg(seconds / 3600);
    if (seconds % 60 == 0)
        return QStringLiteral("%1 dk").arg(seconds / 60);
    return QStringLiteral("%1 sn").arg(seconds);
}

std::optional<double> watchedPrice(const AlertWatch &watch, const QuoteStore &quotes,
    const ProductBoard &products, qsizetype &productRow)
{
    const bool buy = watch.side == AlertWatch::Buy;
    if (watch.kind == AlertWatch::Quote) {
        const PriceModel *quote = quotes.findQuote(watch.name);
        return quote ? std::optional(buy ? quote->bid : quote->ask) : std::nullopt;
    }
    // Products move and are renamed; a rule follows its product by name.
    qsizetype &row = productRow;
    if (row < 0 || row >= products.count() || products.product(row).name != watch.name) {
        row = products.rowNamed(watch.name);
        if (row < 0)
            return std::nullopt;
    }
    const ProductPrices &prices = products.prices(row);
    const std::optional<qint64> kurus = buy ? prices.buy : prices.sell;
    return kurus ? std::optional(double(*kurus) / 100) : std::nullopt;
}

QString alertPriceText(double price, int decimals)
{
    return formatDecimalComma(price, decimals);
}

AlertBook::AlertBook(std::shared_ptr<Clock> clock, const QList<AlertRule> &rules, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    // Rules that have a problem or exceed the limit are left out without a signal, so the book may
    // hold fewer than it was given.
    for (const AlertRule &rule : rules) {
        if (count() < maxAlertRules && !alertRuleProblem(rule))
            m_rules.emplace_back(m_nextKey++, rule);
    }
}

AlertBook::~AlertBook() = default;

// Finds the present row of a key, or -1 once its rule is gone. Rows shift when an earlier rule is
// removed; a key stays with its entry, even through replace().
qsizetype AlertBook::rowOf(quint64 key) const
{
    for (qsizetype row = 0; row < count(); ++row) {
        if (m_rules[size_t(row)].key == key)
            return row;
    }
    return -1;
}

QList<AlertRule> AlertBook::rules() const
{
    QList<AlertRule> rules;
    rules.reserve(count());
    for (const Entry &entry : m_rules)
        rules.append(entry.rule);
    return rules;
}

AlertBook::Status AlertBook::status(qsizetype row) const
{
    const Entry &entry = m_rules[size_t(row)];
    // Off is derived from the switch, because evaluate() skips disabled rules and leaves their
    // stored status as it was. The row must be valid; it is not checked here.
    return entry.rule.enabled ? entry.status : Off;
}

bool AlertBook::add(const AlertRule &rule)
{
    if (count() >= maxAlertRules || alertRuleProblem(rule))
        return false;
    armNow(m_rules.emplace_back(m_nextKey++, rule));
    emit rulesChanged();
    return true;
}

bool AlertBook::replace(qsizetype row, const AlertRule &rule)
{
    if (row < 0 || row >= count() || alertRuleProblem(rule))
        return false;
    Entry &entry = m_rules[size_t(row)];
    entry.rule = rule;
    entry.state = {};
    entry.status = NoPrice;
    entry.productRow = -1;
    armNow(entry);
    emit rulesChanged();
    return true;
}

bool AlertBook::remove(qsizetype row)
{
    if (row < 0 || row >= count())
        return false;
    // Firings and unseen marks of the rule stay; rowOf() then answers -1 for such a firing's
    // ruleKey.
    m_rules.erase(m_rules.begin() + row);
    emit rulesChanged();
    return true;
}

bool AlertBook::setEnabled(qsizetype row, bool enabled)
{
    if (row < 0 || row >= count())
        return false;
    Entry &entry = m_rules[size_t(row)];
    // Already as wanted counts as success, but keeps the rule's progress and emits nothing.
    if (entry.rule.enabled == enabled)
        return true;
    entry.rule.enabled = enabled;
    entry.state = {}; // switched back on, it is armed by its next price
    emit rulesChanged();
    return true;
}

void AlertBook::rearm()
{
    // The old source's prices arm nothing: a rule added now is armed by the new one's first.
    m_prices.reset();
    for (Entry &entry : m_rules) {
        // A pause is a time since the rule fired, whatever the source.
        entry.state = { .firedAt = entry.state.firedAt };
        entry.status = NoPrice;
    }
}

void AlertBook::evaluate(const QuoteStore &quotes, const ProductBoard &products, bool stale)
{
    m_prices = Prices { &quotes, &products, stale };
    // Kıymet left running past midnight starts the new day's list empty, as a start does.
    if (!m_fired.isEmpty() && m_fired.constFirst().at.date() != m_clock->localTime().date())
        keepToday();
    if (m_rules.empty())
        return;
    const Pass pass = startPass(*m_prices);
    // A firing rule may switch itself off: announced once, after the pass.
    bool switchedOff = false;
    for (Entry &entry : m_rules) {
        if (entry.rule.enabled && stepRule(entry, pass))
            switchedOff = true;
    }
    if (switchedOff)
        emit rulesChanged();
}

AlertBook::Pass AlertBook::startPass(const Prices &prices) const
{
    const QString gauTryCode = storeCode(StoreSymbol::GauTry);
    return { prices, prices.quotes->findQuote(gauTryCode),
        !prices.stale && !prices.quotes->isSuspicious(gauTryCode), m_clock->now() };
}

bool AlertBook::stepRule(Entry &entry, const Pass &pass)
{
    const AlertRule &rule = entry.rule;
    const QuoteStore &quotes = *pass.prices.quotes;
    const std::optional<double> price
        = watchedPrice(rule.watch, quotes, *pass.prices.products, entry.productRow);
    const bool isQuote = rule.watch.kind == AlertWatch::Quote;
    if (!isQuote && entry.productRow < 0) {
        entry.status = NoProduct;
        return false;
    }
    // A product's price is as good as the gram-gold quote it comes from.
    const bool trusted = isQuote ? !pass.prices.stale && !quotes.isSuspicious(rule.watch.name)
                                 : pass.gauTryTrusted;
    if (!price) {
        entry.status = NoPrice;
        return false;
    }
    const bool rising = *price > entry.state.anchor;
    const AlertStep step = stepAlert(rule, entry.state, *price, trusted, pass.now);
    entry.state = step.state;
    if (step.fired) {
        const PriceModel *quote = isQuote ? quotes.findQuote(rule.watch.name) : pass.gauTry;
        fire(entry, step.acrossGap, *price, rising, quote ? quote->time : QString());
    }
    if (step.switchOff)
        entry.rule.enabled = false;
    const bool pausing = rule.repeat == AlertRule::Every && entry.state.firedAt
        && pass.now - *entry.state.firedAt < rule.pause;
    entry.status = !trusted ? Muted : !entry.state.armed || pausing ? Waiting : Armed;
    return step.switchOff;
}

void AlertBook::armNow(Entry &entry)
{
    // A fresh state's first price only arms: nothing fires here.
    if (m_prices && entry.rule.enabled)
        stepRule(entry, startPass(*m_prices));
}

void AlertBook::fire(
    Entry &entry, bool acrossGap, double price, bool rising, const QString &quoteTime)
{
    const AlertRule &rule = entry.rule;
    QString verb;
    switch (rule.condition) {
    case AlertRule::Above:
        verb = QStringLiteral("üstüne çıktı");
        break;
    case AlertRule::Below:
        verb = QStringLiteral("altına indi");
        break;
    case AlertRule::Move:
        verb = rising ? QStringLiteral("yükseldi") : QStringLiteral("düştü");
        break;
    }
    AlertFiring firing;
    firing.ruleKey = entry.key;
    firing.watch = rule.watch;
    firing.at = m_clock->localTime();
    firing.summary = alertWatchText(rule.watch) + u' ' + levelText(rule) + u' ' + verb;
    firing.body = QStringLiteral("Fiyat %1").arg(priceText(rule.watch, price));
    if (!quoteTime.isEmpty())
        firing.body += QStringLiteral(", saat %1").arg(quoteTime);
    firing.body += u'.';
    if (acrossGap)
        firing.body += QStringLiteral("\nSeviye, fiyatlar güncel değilken aşıldı.");
    if (!rule.note.isEmpty()) {
        firing.note = rule.note;
        firing.body += u'\n' + rule.note;
    }
    entry.lastFired = firing.at;

    keepToday();
    m_fired.append(firing);
    const auto same = [&](const Unseen &mark) {
        return mark.kind == rule.watch.kind && mark.name == rule.watch.name;
    };
    m_unseen.removeIf(same);
    m_unseen.append({ rule.watch.kind, rule.watch.name, firing.summary, m_clock->now() });
    emit fired(firing);
}

void AlertBook::keepToday()
{
    const QDate today = m_clock->localTime().date();
    m_fired.removeIf([&](const AlertFiring &firing) { return firing.at.date() != today; });
}

AlertDay AlertBook::day() const
{
    AlertDay day { {}, m_fired };
    for (qsizetype row = 0; row < count(); ++row) {
        const Entry &entry = m_rules[size_t(row)];
        // Only the step that fired at lastFired sets the state's firing, and every fresh start
        // clears it: a pause still counted runs from lastFired.
        if (entry.lastFired) {
            day.rules.append({ row, entry.rule, *entry.lastFired,
                entry.rule.repeat == AlertRule::Every && entry.state.firedAt.has_value() });
        }
    }
    return day;
}

void AlertBook::restoreDay(const AlertDay &day)
{
    const Clock::TimePoint now = m_clock->now();
    const QDateTime localNow = m_clock->localTime();
    for (const AlertRuleDay &kept : day.rules) {
        if (kept.row < 0 || kept.row >= count() || m_rules[size_t(kept.row)].rule != kept.rule)
            continue;
        Entry &entry = m_rules[size_t(kept.row)];
        entry.lastFired = kept.lastFired;
        // The steady clock starts afresh with each run: a pause goes on from the firing's time on
        // the calendar's clock, and, should that clock have been set back, from now.
        if (kept.pausing) {
            const qint64 since = std::max<qint64>(0, kept.lastFired.msecsTo(localNow));
            entry.state.firedAt = now - std::chrono::milliseconds(since);
        }
    }
    m_fired = day.fired;
}

std::optional<QString> AlertBook::unseen(AlertWatch::Kind kind, QStringView name) const
{
    for (const Unseen &mark : m_unseen) {
        if (mark.kind == kind && mark.name == name)
            return mark.summary;
    }
    return std::nullopt;
}

bool AlertBook::seen(AlertWatch::Kind kind, QStringView name)
{
    const Clock::TimePoint now = m_clock->now();
    // A mark younger than seenAfter survives and needs a later call; the result tells whether one
    // was removed.
    return m_unseen.removeIf([&](const Unseen &mark) {
        return mark.kind == kind && mark.name == name && now - mark.firedAt >= seenAfter;
    }) > 0;
}

} // namespace kiymet
