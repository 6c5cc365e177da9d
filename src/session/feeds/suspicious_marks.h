// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/feeds/feed_sources.h"
#include "core/model/price_model/quote_store.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <span>

namespace kiymet {

// Which codes are marked as suspicious on screen. A suspicious quote is often replaced by a sane
// one a fraction of a second later; its mark stays for `hold` after it was last seen, so that a
// dealer can notice it at any tick rate. A mark carries the time of that quote, as the feed
// wrote it.
class SuspiciousMarks : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultHold { 10000 };

    SuspiciousMarks(const QuoteStore &store, std::shared_ptr<Clock> clock,
        std::chrono::milliseconds hold = defaultHold, QObject *parent = nullptr);
    ~SuspiciousMarks() override;

    // Takes note of the store's suspicious quotes; call after each stored chunk.
    void note();
    // The time of the last suspicious quote of `code` while its mark holds.
    std::optional<QString> mark(QStringView code) const;
    // The mark of the symbol among `symbols` that was suspicious most recently.
    std::optional<QString> newestMark(std::span<const StoreSymbol> symbols) const;

signals:
    // A mark ran out: the screen shows it gone.
    void expired();

private:
    struct Seen {
        QString code;
        QString time;
        Clock::TimePoint at;
    };
    qsizetype indexOf(QStringView code) const; // -1 when not seen
    void dropExpired();

    const QuoteStore &m_store;
    std::shared_ptr<Clock> m_clock;
    std::chrono::milliseconds m_hold;
    QList<Seen> m_seen; // one per code, at most four
    std::unique_ptr<ClockTimer> m_expiry; // at the first mark to run out
};

} // namespace kiymet
