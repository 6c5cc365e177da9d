// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/saved/day_setup.h"

#include "core/model/cards/card_kinds.h"
#include "core/model/products/product.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cmath>

namespace kiymet {

namespace {

// Turns the day's setup (the cards, the tick port, the window and the mini window) into indented
// JSON and back, and keeps a run's copy of it in step with its file. Reading goes from
// loadDaySetup through loadSaved to readSetup, which refuses the whole file at the first value it
// cannot take. Writing leaves out what reading would refuse, such as surplus cards or odd texts,
// so that one bad value does not cost the rest. The cards are read before the mini window, whose
// picks point into them. DaySetupKeeper holds the current setup, and its changes go through
// change().
constexpr int formatVersion = 1;
// 500 cards with every text at its longest stay far below this; anything larger is not ours, and
// is not worth reading into memory to find out.
constexpr qint64 maxFileBytes = 1024 * 1024;
// No number of the file is larger: a card kind, a port, a place on the screen (no screen is this
// far across, and a larger one would overflow the window's geometry).
constexpr qint64 maxNumber = 1'000'000;

// `index` counts from 0 and the key from 1: index 2 gives "text3". The holder numbers of CardBox
// and of the picks count from 1 as well, so callers pass holder - 1.
QString holderKey(size_t index)
{
    return QStringLiteral("text%1").arg(index + 1);
}

// Nullopt for a missing value, a fraction or anything beyond maxNumber either way: 3.0 gives 3,
// while 2.5 and 1000001 give none.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the conversion below, since converting a double that qint64
    // cannot hold is undefined. The bound also lets callers narrow the result to int.
    if (number != std::trunc(number) || std::abs(number) > double(maxNumber))
        return std::nullopt;
    return qint64(number);
}

// A text the file may hold: no longer than any price, and only what a card's boxes let through
// (digits, "." and "," and the minus sign). Writing keeps to it too, so that no text a
// computation left in a box ("Infinity") makes the whole file unreadable at the next start.
bool isSavedText(const QString &text)
{
    // An empty text passes, so an emptied box is kept as such. "1.234,56" and "-5" pass; "1e5"
    // does not, because of its letter.
    return text.size() <= maxSavedTextLength && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-';
    });
}

std::optional<SavedCard> readCard(const QJsonValue &value, QString &problem)
{
    if (!value.isObject()) {
        problem = QStringLiteral("is not an object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    SavedCard card;
    const std::optional<qint64> kind = wholeNumber(object.value(u"cardKind"));
    // A kind that findCardKind does not know must not get past here: readMiniPick later
    // dereferences the result for the same card without a check.
    if (!kind || !findCardKind(*kind)) {
        problem = QStringLiteral("has an unknown card kind");
        return std::nullopt;
    }
    card.cardKind = *kind;
    const QJsonValue isBuy = object.value(u"isBuy");
    if (!isBuy.isBool()) {
        problem = QStringLiteral("has no side");
        return std::nullopt;
    }
    card.isBuy = isBuy.toBool();
    // The table pairs each switch's member with its name in the file, and toJson walks the same
    // table. A switch added there is required at once, so a file saved without it is refused.
    for (const auto &[member, name] : switchFlags::all) {
        const QJsonValue flag = object.value(name);
        if (!flag.isBool()) {
            problem = QStringLiteral("has no switch %1").arg(name);
            return std::nullopt;
        }
        card.switches.*member = flag.toBool();
    }
    const QJsonValue texts = object.value(u"texts");
    if (!texts.isObject()) {
        problem = QStringLiteral("has no texts");
        return std::nullopt;
    }
    const QJsonObject textObject = texts.toObject();
    // Goes by the keys the file has, not by the boxes a card has: boxes left out stay unset, while
    // a key that belongs to no box refuses the card.
    for (auto it = textObject.begin(); it != textObject.end(); ++it) {
        size_t index = 0;
        // Compares whole keys instead of parsing the number, so "text01" does not pass for
        // "text1". When nothing matches, `index` ends at the size of the array, which the next
        // check catches before it is used.
        while (index < card.texts.size() && holderKey(index) != it.key())
            ++index;
        if (index == card.texts.size()) {
            problem = QStringLiteral("has an unknown box %1").arg(it.key());
            return std::nullopt;
        }
        if (!it.value().isString() || !isSavedText(it.value().toString())) {
            problem = QStringLiteral("has a text in %1 that no box takes").arg(it.key());
            return std::nullopt;
        }
        card.texts[index] = it.value().toString();
    }
    return card;
}

std::optional<QRect> readWindow(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto x = wholeNumber(object.value(u"x"));
    const auto y = wholeNumber(object.value(u"y"));
    const auto width = wholeNumber(object.value(u"width"));
    const auto height = wholeNumber(object.value(u"height"));
    // x and y may be negative, as a window can lie left of or above the main screen, but a width
    // or height of 0 is refused.
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return QRect(int(*x), int(*y), int(*width), int(*height));
}

QJsonObject windowObject(const QRect &window)
{
    return { { QStringLiteral("x"), window.x() }, { QStringLiteral("y"), window.y() },
        { QStringLiteral("width"), window.width() },
        { QStringLiteral("height"), window.height() } };
}

// The window's states by their names in the file, in the order of WindowState. Files written
// before the state was kept have none: their window comes back in its normal geometry.
constexpr std::array<QStringView, 3> windowStateNames { u"normal", u"maximized", u"fullScreen" };

std::optional<WindowState> readWindowState(const QJsonValue &value)
{
    // Comparing as QJsonValue also compares the type, so a number or a missing value matches no
    // name. The place found becomes the enum's value: "maximized" is at 1 and gives
    // WindowState(1).
    const auto found = std::ranges::find_if(windowStateNames,
        [&value](QStringView name) { return value == QJsonValue(name.toString()); });
    if (found == windowStateNames.end())
        return std::nullopt;
    return WindowState(found - windowStateNames.begin());
}

const QString buyName = QStringLiteral("buy");
const QString sellName = QStringLiteral("sell");

// A pick of the mini window: {"card": 2, "box": "text3"} or {"product": "Gram Altın", "side":
// "sell"}; a card pick must name a box of a card the file holds.
std::optional<SavedMiniPick> readMiniPick(
    const QJsonValue &value, const QList<SavedCard> &cards, QString &problem)
{
    // A value that is not an object becomes an empty one here. It then has neither a card nor a
    // product and is refused at the end.
    const QJsonObject object = value.toObject();
    SavedMiniPick pick;
    // The presence of "card" alone decides the form of the pick. Once it is there, a wrong value
    // is refused rather than tried as a product.
    if (const QJsonValue card = object.value(u"card"); !card.isUndefined()) {
        const std::optional<qint64> index = wholeNumber(card);
        // The index counts from 0 in the order of the file's cards: with 3 cards, 2 is the last
        // one accepted.
        if (!index || *index < 0 || *index >= cards.size()) {
            problem = QStringLiteral("names no card of the file");
            return std::nullopt;
        }
        pick.card = int(*index);
        const CardKindInfo &kind = *findCardKind(cards[pick.card].cardKind);
        const QJsonValue box = object.value(u"box");
        // Searches the boxes of this card's kind, not every text a card can store, so a pick
        // cannot name a box its card does not have.
        const auto found = std::ranges::find_if(kind.boxes,
            [&box](const CardBox &each) { return box == QJsonValue(holderKey(each.holder - 1)); });
        if (found == kind.boxes.end()) {
            problem = QStringLiteral("names no box of its card");
            return std::nullopt;
        }
        pick.holder = found->holder;
        return pick;
    }
    const QJsonValue product = object.value(u"product");
    const QJsonValue side = object.value(u"side");
    // The product is not looked up: only its type and length are checked, so a name passes here
    // whether or not the board has it.
    if (!product.isString() || product.toString().size() > maxProductNameLength
        || (side != QJsonValue(buyName) && side != QJsonValue(sellName))) {
        problem = QStringLiteral("is neither a card's box nor a product's price");
        return std::nullopt;
    }
    pick.kind = MiniPick::ProductPrice;
    pick.product = product.toString();
    // The check above left only two possible sides, so whatever is not "buy" is "sell".
    pick.side = side == QJsonValue(buyName) ? MiniPick::Buy : MiniPick::Sell;
    return pick;
}

std::optional<MiniWindowSetup> readMini(
    const QJsonValue &value, const QList<SavedCard> &cards, QString &problem)
{
    const QJsonObject object = value.toObject();
    MiniWindowSetup mini;
    const QJsonValue open = object.value(u"open");
    const QJsonValue picks = object.value(u"picks");
    // toObject() above is harmless on a value of another type, so one test here covers the type of
    // the whole and of its parts.
    if (!value.isObject() || !open.isBool() || !picks.isArray()
        || picks.toArray().size() > MiniPicks::maxPicks) {
        problem = QStringLiteral("its mini window is not one Kıymet wrote");
        return std::nullopt;
    }
    mini.open = open.toBool();
    // An absent window is allowed and leaves the geometry unset; one that is present but malformed
    // is refused. toJson writes none when there is none.
    if (const QJsonValue window = object.value(u"window"); !window.isUndefined()) {
        mini.window = readWindow(window);
        if (!mini.window) {
            problem = QStringLiteral("its mini window is not a rectangle");
            return std::nullopt;
        }
    }
    const QJsonArray pickArray = picks.toArray();
    for (qsizetype i = 0; i < pickArray.size(); ++i) {
        QString pickProblem;
        const std::optional<SavedMiniPick> pick = readMiniPick(pickArray[i], cards, pickProblem);
        if (!pick) {
            // Places are counted from 1 for the reader of the message: a bad second pick gives
            // "mini window price 2 names no card of the file".
            problem = QStringLiteral("mini window price %1 %2").arg(i + 1).arg(pickProblem);
            return std::nullopt;
        }
        mini.picks.append(*pick);
    }
    return mini;
}

// `cardCount` is the number of cards actually written. With 3 of them, a pick of card 3 is left
// out, because readMiniPick would refuse it and the whole file with it. The limit on picks is
// applied before this, so later picks do not fill the gap.
QJsonObject miniObject(const MiniWindowSetup &mini, qsizetype cardCount)
{
    QJsonArray picks;
    for (const SavedMiniPick &pick :
        mini.picks.first(qMin(mini.picks.size(), MiniPicks::maxPicks))) {
        if (pick.kind == MiniPick::ProductPrice)
            picks.append(QJsonObject { { QStringLiteral("product"), pick.product },
                { QStringLiteral("side"), pick.side == MiniPick::Buy ? buyName : sellName } });
        else if (pick.card < cardCount) // a card past the kept ones is not written either
            picks.append(QJsonObject { { QStringLiteral("card"), pick.card },
                { QStringLiteral("box"), holderKey(size_t(pick.holder - 1)) } });
    }
    QJsonObject object { { QStringLiteral("open"), mini.open },
        { QStringLiteral("picks"), picks } };
    if (mini.window)
        object.insert(QStringLiteral("window"), windowObject(*mini.window));
    return object;
}

// Fills a local setup and returns it only when everything was read, so a file refused halfway
// leaves nothing of itself behind.
std::optional<DaySetup> readSetup(const QByteArray &bytes, QString &problem)
{
    const std::optional<QJsonObject> object = readVersionedObject(bytes, formatVersion, problem);
    if (!object)
        return std::nullopt;
    const QJsonObject &root = *object;

    DaySetup setup;
    const QJsonValue cards = root.value(u"cards");
    if (!cards.isArray()) {
        problem = QStringLiteral("it has no list of cards");
        return std::nullopt;
    }
    const QJsonArray cardArray = cards.toArray();
    // Checked before the loop, so an overlong list is refused without reading its cards.
    if (cardArray.size() > maxSavedCards) {
        problem = QStringLiteral("it has more than %1 cards").arg(maxSavedCards);
        return std::nullopt;
    }
    for (qsizetype i = 0; i < cardArray.size(); ++i) {
        QString cardProblem;
        const std::optional<SavedCard> card = readCard(cardArray[i], cardProblem);
        if (!card) {
            problem = QStringLiteral("card %1 %2").arg(i + 1).arg(cardProblem);
            return std::nullopt;
        }
        setup.cards.append(*card);
    }
    // No port in the file leaves tickPort unset. A value that is there but is not a whole number
    // within maxNumber refuses the file instead of being ignored.
    if (const QJsonValue port = root.value(u"tickPort"); !port.isUndefined()) {
        setup.tickPort = wholeNumber(port);
        if (!setup.tickPort) {
            problem = QStringLiteral("its source is not a port");
            return std::nullopt;
        }
    }
    if (const QJsonValue window = root.value(u"window"); !window.isUndefined()) {
        setup.window = readWindow(window);
        if (!setup.window) {
            problem = QStringLiteral("its window is not a rectangle");
            return std::nullopt;
        }
    }
    // Without this key the default state of DaySetup stays.
    if (const QJsonValue state = root.value(u"windowState"); !state.isUndefined()) {
        const std::optional<WindowState> read = readWindowState(state);
        if (!read) {
            problem = QStringLiteral("its window state is not one Kıymet wrote");
            return std::nullopt;
        }
        setup.windowState = *read;
    }
    // Files written before the mini window have none: it starts closed, without picks.
    if (const QJsonValue mini = root.value(u"mini"); !mini.isUndefined()) {
        std::optional<MiniWindowSetup> read = readMini(mini, setup.cards, problem);
        if (!read)
            return std::nullopt;
        setup.mini = std::move(*read);
    }
    return setup;
}

QByteArray toJson(const DaySetup &setup)
{
    QJsonArray cards;
    // The cards past the limit are not kept, rather than the file being refused as a whole.
    const qsizetype cardCount = qMin(setup.cards.size(), maxSavedCards);
    for (const SavedCard &card : setup.cards.first(cardCount)) {
        QJsonObject texts;
        for (size_t i = 0; i < card.texts.size(); ++i) {
            // A box that was never set and one with a text the file may not hold are both left
            // out, and both come back unset.
            if (card.texts[i] && isSavedText(*card.texts[i]))
                texts.insert(holderKey(i), *card.texts[i]);
        }
        QJsonObject object { { QStringLiteral("cardKind"), card.cardKind },
            { QStringLiteral("isBuy"), card.isBuy }, { QStringLiteral("texts"), texts } };
        for (const auto &[member, name] : switchFlags::all)
            object.insert(name, card.switches.*member);
        cards.append(object);
    }
    QJsonObject root { { QStringLiteral("version"), formatVersion },
        { QStringLiteral("cards"), cards } };
    if (setup.tickPort)
        root.insert(QStringLiteral("tickPort"), *setup.tickPort);
    if (setup.window)
        root.insert(QStringLiteral("window"), windowObject(*setup.window));
    // Written every time, unlike the port and the window. The enum's value picks the name, so the
    // order of windowStateNames has to follow WindowState.
    root.insert(
        QStringLiteral("windowState"), windowStateNames[size_t(setup.windowState)].toString());
    root.insert(QStringLiteral("mini"), miniObject(setup.mini, cardCount));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

QString daySetupFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/day-setup.json");
}

DaySetupLoad loadDaySetup(const QString &path, const QDateTime &now)
{
    return loadSaved(path, now, QStringLiteral("the day's setup"), maxFileBytes, readSetup,
        &DaySetupLoad::setup);
}

bool saveDaySetup(const QString &path, const DaySetup &setup)
{
    return writeSavedFile(path, toJson(setup), QStringLiteral("the day's setup"));
}

// The base gets a function rather than a finished text, so a write takes m_setup as it stands when
// the function is called. m_setup is constructed after the base, so the function must not be
// called before this body runs.
DaySetupKeeper::DaySetupKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , SavedFileKeeper(
          path, QStringLiteral("the day's setup"), [this] { return toJson(m_setup); },
          std::move(clock))
{
    DaySetupLoad load = loadDaySetup(path, QDateTime::currentDateTime());
    // Copied out before `load` is moved into startFrom on the next line.
    m_setup = load.setup;
    startFrom(std::move(load));
    connect(&m_writer, &SavedFileWriter::written, this, &DaySetupKeeper::written);
}

DaySetupKeeper::~DaySetupKeeper()
{
    // The flush may call the function that reads m_setup. Members are destroyed before base
    // classes, so leaving this to the base's destructor would read a setup that is already gone.
    flush();
}

// Runs `edit` on a copy and compares: an edit that ends with the same values causes no write, and
// one that throws leaves m_setup as it was.
void DaySetupKeeper::change(const std::function<void(DaySetup &)> &edit)
{
    DaySetup next = m_setup;
    edit(next);
    if (next == m_setup)
        return;
    // The new setup is stored before the writer is told, so that a write started by changed()
    // could not pick up the old one.
    m_setup = std::move(next);
    m_writer.changed();
}

} // namespace kiymet
