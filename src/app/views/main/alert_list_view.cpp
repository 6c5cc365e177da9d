// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/alert_list_view.h"

#include "app/theme/text_style.h"
#include "app/views/main/alert_form.h"
#include "app/views/main/main_page_state.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/paint_helpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kiymet {

namespace {

// Shows the page state's alert book as two tables, the rules and today's firings, and turns clicks
// and keys into changes to that book. Data flows one way: sync() copies the book into the tables,
// while a dealer's action goes to the book and shows in the cells and captions with a later
// sync(). Rules are addressed by key, not by row: m_keys turns an item's place into a key, and
// rowOf() turns the key into the book's present row. m_syncing separates the box changes sync()
// makes from the dealer's own.
enum RuleColumn {
    // The values serve as column numbers of the rules table, so they keep the order of the header
    // labels given in the constructor.
    WatchColumn,
    ConditionColumn,
    RepeatColumn,
    StatusColumn,
    FiredColumn,
    NoteColumn
};

QString statusText(AlertBook::Status status)
{
    switch (status) {
    case AlertBook::Armed:
        return QStringLiteral("Kurulu");
    case AlertBook::Waiting:
        return QStringLiteral("Bekliyor");
    case AlertBook::Off:
        return QStringLiteral("Kapalı");
    case AlertBook::Muted:
        return QStringLiteral("Susturuldu: fiyat güncel değil ya da şüpheli");
    case AlertBook::NoProduct:
        return QStringLiteral("ürün yok");
    // Leaves the switch for the return below it. With no default case, a compiler that checks
    // switches over enums can point out a status added later.
    case AlertBook::NoPrice:
        break;
    }
    return QStringLiteral("Fiyat bekleniyor");
}

QString repeatText(const AlertRule &rule)
{
    if (rule.repeat == AlertRule::Once)
        return QStringLiteral("Bir kez");
    // A zero pause has no length to name, so the text stops at "Her seferinde"; any other pause is
    // put into the longer text.
    if (rule.pause.count() == 0)
        return QStringLiteral("Her seferinde");
    return QStringLiteral("Her seferinde, %1 arayla").arg(alertPauseText(rule.pause));
}

// Writes a differing text only, so a sync() that finds nothing new leaves the cells alone.
void setText(QTreeWidgetItem &item, int column, const QString &text)
{
    if (item.text(column) != text)
        item.setText(column, text);
}

QTreeWidget *table(
    const char *name, const QString &accessibleName, const QStringList &heads, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setAccessibleName(accessibleName);
    tree->setRootIsDecorated(false);
    // Spares the tree measuring each row, but holds only while all rows are equally high, so cell
    // texts should stay on one line.
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setHeaderLabels(heads);
    tree->header()->setStretchLastSection(true);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    useThinScrollBar(*tree);
    return tree;
}

} // namespace

// Connects the signals before the first fill, so the handlers already run during it and rely on
// m_syncing. sync() comes last because it touches both tables and the buttons.
AlertListView::AlertListView(MainPageState &state, QWidget *parent)
    : QFrame(parent)
    , m_state(state)
    , m_rules(table("alertRules", QStringLiteral("Alarmlar"),
          { QStringLiteral("Fiyat"), QStringLiteral("Koşul"), QStringLiteral("Tekrar"),
              QStringLiteral("Durum"), QStringLiteral("Son çalma"), QStringLiteral("Not") },
          this))
    , m_fired(table("firedAlerts", QStringLiteral("Bugün çalan alarmlar"),
          { QStringLiteral("Saat"), QStringLiteral("Alarm"), QStringLiteral("Ayrıntı") }, this))
    , m_new(new QPushButton(QStringLiteral("Yeni alarm…"), this))
    , m_edit(new QPushButton(QStringLiteral("Düzenle…"), this))
    , m_switch(new QPushButton(QStringLiteral("Alarmı kapat"), this))
    , m_remove(new QPushButton(QStringLiteral("Sil"), this))
{
    setObjectName(QStringLiteral("alertList"));
    setAccessibleName(QStringLiteral("Alarmlar"));

    auto *title = new QLabel(QStringLiteral("Alarmlar"), this);
    title->setFont(fixedTextStyle({ .fontSize = 18, .fontWeight = 700 }).font());
    m_new->setObjectName(QStringLiteral("newAlert"));
    m_new->setProperty("accent", true);
    m_new->setToolTip(QStringLiteral("Yeni alarm (Insert)"));
    m_edit->setObjectName(QStringLiteral("editAlert"));
    m_edit->setToolTip(QStringLiteral("Düzenle (Enter)"));
    m_switch->setObjectName(QStringLiteral("switchAlert"));
    m_switch->setToolTip(QStringLiteral("Aç ya da kapat (Boşluk)"));
    m_remove->setObjectName(QStringLiteral("removeAlert"));
    m_remove->setToolTip(QStringLiteral("Sil (Delete)"));
    // Keeps Enter from pressing one of these buttons as a dialog's default; in the rules table
    // Enter opens the selected rule.
    for (QPushButton *button : { m_new, m_edit, m_switch, m_remove })
        button->setAutoDefault(false);
    connect(m_new, &QPushButton::clicked, this, &AlertListView::newAlert);
    connect(m_edit, &QPushButton::clicked, this, &AlertListView::editSelected);
    connect(m_switch, &QPushButton::clicked, this, &AlertListView::switchSelected);
    connect(m_remove, &QPushButton::clicked, this, &AlertListView::confirmRemove);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(m_new);
    top->addWidget(m_edit);
    top->addWidget(m_switch);
    top->addWidget(m_remove);

    m_rules->installEventFilter(this);
    connect(m_rules, &QTreeWidget::itemActivated, this, &AlertListView::editSelected);
    connect(m_rules, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // itemChanged also reports text changes and the boxes sync() sets. Without the m_syncing
        // test, the unchecked box each rebuilt item starts with would switch rules off in the
        // book.
        if (m_syncing || column != WatchColumn)
            return;
        AlertBook &alerts = m_state.alerts();
        // The table keeps the order of the last sync(), so the row is looked up by key instead of
        // taking the item's own place.
        const qsizetype row = alerts.rowOf(m_keys.value(m_rules->indexOfTopLevelItem(item)));
        alerts.setEnabled(row, item->checkState(WatchColumn) == Qt::Checked);
    });
    connect(m_rules, &QTreeWidget::currentItemChanged, this, &AlertListView::syncButtons);
    m_fired->setFocusPolicy(Qt::StrongFocus);

    auto *firedTitle = new QLabel(QStringLiteral("Bugün çalan alarmlar"), this);
    firedTitle->setFont(fixedTextStyle({ .fontSize = 15, .fontWeight = 700 }).font());

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(16, 12, 12, 12);
    page->setSpacing(8);
    page->addLayout(top);
    // Spare height is shared 3 to 2 with the fired list: about 300 and 200 of 500 pixels.
    page->addWidget(m_rules, 3);
    page->addWidget(firedTitle);
    page->addWidget(m_fired, 2);
    sync();
}

void AlertListView::sync()
{
    m_syncing = true;
    syncRules();
    syncFired();
    m_syncing = false;
    // Needed besides the selection signal: a rule can be switched on or off while it stays
    // selected, and the caption has to follow.
    syncButtons();
}

void AlertListView::syncButtons()
{
    const quint64 key = selectedKey();
    for (QPushButton *button : { m_edit, m_switch, m_remove })
        button->setEnabled(key != 0);
    const AlertBook &alerts = m_state.alerts();
    // Key 0 ends the test before the book is asked for a rule; the disabled button then reads
    // "Alarmı kapat".
    const bool on = key == 0 || alerts.rule(alerts.rowOf(key)).enabled;
    const QString text = on ? QStringLiteral("Alarmı kapat") : QStringLiteral("Alarmı aç");
    if (m_switch->text() != text)
        m_switch->setText(text);
}

void AlertListView::switchSelected()
{
    if (const quint64 key = selectedKey()) {
        AlertBook &alerts = m_state.alerts();
        const qsizetype row = alerts.rowOf(key);
        alerts.setEnabled(row, !alerts.rule(row).enabled);
    }
}

// Works in two steps: the items are rebuilt if the keys or their order changed, then every row's
// cells are compared with the book. With the same keys the items stay, and the selection with
// them.
void AlertListView::syncRules()
{
    const AlertBook &alerts = m_state.alerts();
    QList<quint64> keys;
    keys.reserve(alerts.count());
    for (qsizetype row = 0; row < alerts.count(); ++row)
        keys.append(alerts.key(row));
    if (keys != m_keys) {
        // Read before clear(), which drops the current item.
        const quint64 selected = selectedKey();
        m_rules->clear();
        for (qsizetype row = 0; row < alerts.count(); ++row) {
            auto *item = new QTreeWidgetItem(m_rules);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(WatchColumn, Qt::Unchecked); // a box to show, whatever its state
        }
        // Must precede setCurrentItem(), whose signal runs syncButtons() and so looks the key up
        // in m_keys. If keys 4, 7, 9 become 7, 9 with 7 selected, row 0 would still give the
        // removed 4 from the old list.
        m_keys = keys;
        // A removed rule, or 0 for no selection, is not found, and no row is selected again.
        if (const qsizetype row = m_keys.indexOf(selected); row >= 0)
            m_rules->setCurrentItem(m_rules->topLevelItem(int(row)));
    }
    for (qsizetype row = 0; row < alerts.count(); ++row) {
        QTreeWidgetItem &item = *m_rules->topLevelItem(int(row));
        const AlertRule &rule = alerts.rule(row);
        const Qt::CheckState on = rule.enabled ? Qt::Checked : Qt::Unchecked;
        if (item.checkState(WatchColumn) != on)
            item.setCheckState(WatchColumn, on);
        setText(item, WatchColumn, alertWatchText(rule.watch));
        setText(item, ConditionColumn, alertConditionText(rule));
        setText(item, RepeatColumn, repeatText(rule));
        setText(item, StatusColumn, statusText(alerts.status(row)));
        const std::optional<QDateTime> fired = alerts.lastFired(row);
        setText(item, FiredColumn,
            fired ? QLocale().toString(*fired, QStringLiteral("dd.MM HH:mm:ss")) : QString());
        setText(item, NoteColumn, rule.note);
    }
}

// m_firedShown counts the firings already in the table, taken from the front of the book's list.
// This relies on new firings being appended: with 3 shown and 5 in the book, entries 3 and 4 are
// added, and 4 ends on top.
void AlertListView::syncFired()
{
    const QList<AlertFiring> &fired = m_state.alerts().firedToday();
    if (fired.size() == m_firedShown)
        return;
    // Newest first; a new day's list starts over.
    if (fired.size() < m_firedShown) {
        // Table and count are reset together, so the loop below fills in the whole new list.
        m_fired->clear();
        m_firedShown = 0;
    }
    for (; m_firedShown < fired.size(); ++m_firedShown) {
        const AlertFiring &firing = fired[m_firedShown];
        // Line breaks in the body become " · " to keep the row to one line: "a\nb" shows as "a ·
        // b".
        auto *item = new QTreeWidgetItem({ firing.at.toString(QStringLiteral("HH:mm:ss")),
            firing.summary, QString(firing.body).replace(u'\n', QStringLiteral(" · ")) });
        m_fired->insertTopLevelItem(0, item);
    }
}

QList<QWidget *> AlertListView::focusChain() const
{
    return { m_new, m_edit, m_switch, m_remove, m_rules, m_fired };
}

// An empty table has no rule for the keys to act on, so "Yeni alarm…" takes the focus. Otherwise a
// row is made current first, so that Enter and Delete have a rule at once.
void AlertListView::takeFocus(Qt::FocusReason reason)
{
    if (m_rules->topLevelItemCount() == 0) {
        m_new->setFocus(reason);
        return;
    }
    if (!m_rules->currentItem())
        m_rules->setCurrentItem(m_rules->topLevelItem(0));
    m_rules->setFocus(reason);
}

// Sees the rules table's keys before the table does; returning true keeps Delete and Insert from
// it, and other keys pass on.
bool AlertListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rules && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete) {
            confirmRemove();
            return true;
        }
        if (key == Qt::Key_Insert) {
            newAlert();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Right only while m_keys matches the items. value() gives 0 for a place outside the list, the
// same answer as for no current item.
quint64 AlertListView::selectedKey() const
{
    QTreeWidgetItem *item = m_rules->currentItem();
    return item ? m_keys.value(m_rules->indexOfTopLevelItem(item)) : 0;
}

// The form starts from the selling price of USDTRY, whatever rule is selected.
void AlertListView::newAlert()
{
    AlertForm::openNew(
        m_state, { AlertWatch::Quote, QStringLiteral("USDTRY"), AlertWatch::Sell }, *this);
}

void AlertListView::editSelected()
{
    if (const quint64 key = selectedKey())
        AlertForm::openEdit(m_state, key, *this);
}

void AlertListView::confirmRemove()
{
    const quint64 key = selectedKey();
    if (!key)
        return;
    const AlertBook &alerts = m_state.alerts();
    const AlertRule &rule = alerts.rule(alerts.rowOf(key));
    askToConfirm(*this, QStringLiteral("Alarmı sil"),
        QStringLiteral("\"%1 %2\" alarmı silinsin mi?")
            .arg(alertWatchText(rule.watch), alertConditionText(rule)),
        QStringLiteral("Sil"), [this, key] {
            // The callback holds the key, not the row or the rule's reference, and finds the row
            // anew, since the book may have changed after the question was put.
            AlertBook &alerts = m_state.alerts();
            alerts.remove(alerts.rowOf(key));
        });
}

} // namespace kiymet
