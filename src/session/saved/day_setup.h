// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/model/cards/borsa_istanbul.h"
#include "core/model/mini/mini_picks.h"
#include "session/saved/saved_file.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kiymet {

// One card of the day's setup: its kind, side and switches, and the texts the dealer typed into
// it (by holder: texts[0] is text1). Computed texts are never kept: they would show old prices
// as if they were live until the first tick.
struct SavedCard {
    qint64 cardKind = 0;
    bool isBuy = true;
    CardSwitches switches {};
    std::array<std::optional<QString>, 6> texts {};
    bool operator==(const SavedCard &) const = default;
};

// A price of the mini window as the file keeps it: a card's box by the card's place in the
// setup's cards and the box's holder number, or a product's side by the product's name (products
// are kept in a file of their own).
struct SavedMiniPick {
    MiniPick::Kind kind = MiniPick::CardBox;
    int card = 0; // CardBox: an index into DaySetup::cards
    int holder = 1; // CardBox: 1 to 6, a box of that card's kind
    QString product; // ProductPrice
    MiniPick::Side side = MiniPick::Sell; // ProductPrice
    bool operator==(const SavedMiniPick &) const = default;
};

// The mini window: whether it was open, where, and its picks in order.
struct MiniWindowSetup {
    bool open = false;
    std::optional<QRect> window; // its geometry
    QList<SavedMiniPick> picks; // at most MiniPicks::maxPicks
    bool operator==(const MiniWindowSetup &) const = default;
};

// How the window was shown over its normal geometry. A minimised window is kept as what it was
// before: it comes back on the screen, not in the task bar.
enum class WindowState { Normal, Maximized, FullScreen };

// What the dealer set up during the day and finds again at the next start.
struct DaySetup {
    QList<SavedCard> cards; // in screen order
    std::optional<qint64> tickPort; // the chosen source
    std::optional<QRect> window; // the window's normal geometry, kept for when it is restored
    WindowState windowState = WindowState::Normal;
    MiniWindowSetup mini;
    bool operator==(const DaySetup &) const = default;
};

// The limits of a readable file: more cards than a dealer could use, or a longer text than any
// price, means the file is not what Kıymet wrote.
inline constexpr int maxSavedCards = 500;
inline constexpr int maxSavedTextLength = 64;

// What reading the file at start found; `setup` is empty unless it was read.
struct DaySetupLoad : SavedFileLoad {
    DaySetup setup;
};

// The file of the day's setup, beside the preferences in the user's data folder.
QString daySetupFilePath();

// Reads the file at `path`. A file that cannot be read (not JSON, an unknown version or card
// kind, too many cards, a text too long or with characters no box takes…) is renamed aside with
// `now` in its name, so that nothing writes over it.
DaySetupLoad loadDaySetup(const QString &path, const QDateTime &now);
// Writes `setup` to `path` atomically: a temporary file, synced, renamed over the old one. False
// (and a log line) when it could not be written; the old file is then left whole.
bool saveDaySetup(const QString &path, const DaySetup &setup);

// The day's setup of a run: read once at start, then written back at most once a second after a
// change, and at the end of the run. Never writes over a file it could not read.
class DaySetupKeeper : public QObject, public SavedFileKeeper<DaySetupLoad> {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds writeDelay = SavedFileWriter::writeDelay;

    DaySetupKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // Writes a change still waiting: the run ends.
    ~DaySetupKeeper() override;

    const DaySetup &setup() const { return m_setup; }
    // Applies `edit` to the setup; a real change is written within writeDelay.
    void change(const std::function<void(DaySetup &)> &edit);

signals:
    // A write was attempted; `ok` says whether it reached the disk.
    void written(bool ok);

private:
    DaySetup m_setup;
};

} // namespace kiymet
