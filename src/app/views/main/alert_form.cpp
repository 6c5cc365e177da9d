// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/alert_form.h"

#include "app/views/main/main_page_state.h"
#include "app/widgets/form_helpers.h"
#include "core/feeds/feed_sources.h"
#include "core/model/number_rules.h"
#include "session/alerts/alert_book.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace kiymet {

namespace {

// The dealer may type a decimal comma, as Turkish is written, or the point the boxes use.
std::optional<double> readTyped(const QString &text)
{
    QString number = text.trimmed();
    // A comma is taken as the decimal mark only when there is no point: "1,5" becomes "1.5", while
    // "1,234.5" reaches readNumber with its comma.
    if (!number.contains(u'.'))
        number.replace(u',', u'.');
    if (number.isEmpty())
        return std::nullopt;
    return readNumber(number);
}

// The waits a dealer picks from.
constexpr std::array pauseChoices { 0, 10, 30, 60, 300, 900, 3600 };

// The number of decimals depends on the quote's name, while products use two.
int decimalsOf(const AlertWatch &watch)
{
    return watch.kind == AlertWatch::Quote ? quoteDecimals(watch.name) : 2;
}

} // namespace

AlertForm *AlertForm::openNew(MainPageState &state, const AlertWatch &watch, QWidget &from)
{
    AlertRule rule;
    rule.watch = watch;
    // Key 0 stands for a new rule: save() then adds it instead of replacing one. The parent is the
    // window rather than `from`, so the form does not depend on how long that widget lives.
    auto *form = new AlertForm(state, rule, 0, from.window());
    form->open();
    return form;
}

AlertForm *AlertForm::openEdit(MainPageState &state, quint64 key, QWidget &from)
{
    const AlertBook &alerts = state.alerts();
    // The key is turned into a row at the moment of use. A rule no longer in the book gives a
    // negative row, so no form opens and callers must expect null.
    const qsizetype row = alerts.rowOf(key);
    if (row < 0)
        return nullptr;
    auto *form = new AlertForm(state, alerts.rule(row), key, from.window());
    form->open();
    return form;
}

AlertForm::AlertForm(MainPageState &state, const AlertRule &rule, quint64 editing, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_editing(editing)
    , m_watch(new QComboBox(this))
    , m_condition(new QComboBox(this))
    , m_levelCaption(new QLabel(this))
    , m_level(new QLineEdit(this))
    , m_band(new QLineEdit(this))
    , m_repeat(new QComboBox(this))
    , m_pause(new QComboBox(this))
    , m_note(new QLineEdit(this))
    , m_problem(problemLabel("alertProblem", this))
{
    // The form deletes itself once closed, so the pointers returned by openNew and openEdit must
    // not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("alertForm"));
    setWindowTitle(editing ? QStringLiteral("Alarmı düzenle") : QStringLiteral("Alarm kur"));
    setAccessibleName(windowTitle());
    setStyleSheet(formStyleSheet());

    // m_watches and the combo box hold the same entries in the same order, because prefillLevel
    // and readFields use the box's index to pick from the list. An entry added to one must be
    // added to the other.
    for (const StoreSymbol symbol :
        { StoreSymbol::UsdTry, StoreSymbol::GauUsd, StoreSymbol::GauTry, StoreSymbol::Ons }) {
        for (const AlertWatch::Side side : { AlertWatch::Sell, AlertWatch::Buy })
            m_watches.append({ AlertWatch::Quote, storeCode(symbol), side });
    }
    const ProductBoard &board = state.products();
    for (qsizetype row = 0; row < board.count(); ++row) {
        for (const AlertWatch::Side side : { AlertWatch::Buy, AlertWatch::Sell })
            m_watches.append({ AlertWatch::Product, board.product(row).name, side });
    }
    if (!m_watches.contains(rule.watch)) // a product no longer on the board
        m_watches.append(rule.watch);
    for (const AlertWatch &watch : m_watches)
        m_watch->addItem(alertWatchText(watch));
    m_watch->setCurrentIndex(int(m_watches.indexOf(rule.watch)));

    m_watch->setObjectName(QStringLiteral("alertWatch"));
    m_watch->setAccessibleName(QStringLiteral("İzlenen fiyat"));
    m_condition->setObjectName(QStringLiteral("alertCondition"));
    m_condition->setAccessibleName(QStringLiteral("Koşul"));
    // The order of these items must match the values of AlertRule::Condition, as readFields casts
    // the index straight to it.
    m_condition->addItems({ QStringLiteral("üstüne çıkınca"), QStringLiteral("altına inince"),
        QStringLiteral("% değişince") });
    m_condition->setCurrentIndex(rule.condition);
    m_level->setObjectName(QStringLiteral("alertLevel"));
    m_band->setObjectName(QStringLiteral("alertBand"));
    m_band->setAccessibleName(QStringLiteral("Bant (%)"));
    m_band->setText(alertPriceText(rule.bandPercent, 2));
    m_band->setToolTip(QStringLiteral("Fiyat seviyenin bu kadar gerisine dönmeden alarm yeniden "
                                      "çalmaz."));
    m_repeat->setObjectName(QStringLiteral("alertRepeat"));
    m_repeat->setAccessibleName(QStringLiteral("Tekrar"));
    // The index is likewise cast to AlertRule::Repeat, so this order is fixed too.
    m_repeat->addItems({ QStringLiteral("Bir kez"), QStringLiteral("Her seferinde") });
    m_repeat->setCurrentIndex(rule.repeat);
    m_pause->setObjectName(QStringLiteral("alertPause"));
    m_pause->setAccessibleName(QStringLiteral("Bekleme"));
    // Each item carries its seconds as qint64, the type that findData() looks for below;
    // readFields reads the pause from this data and not from the text.
    for (const int seconds : pauseChoices)
        m_pause->addItem(alertPauseText(std::chrono::seconds(seconds)), qint64(seconds));
    // A pause of 45 seconds, for example, is not among the choices and gets an item of its own at
    // the end. Without it no item would be selected, and readFields would take the missing data as
    // 0.
    if (m_pause->findData(qint64(rule.pause.count())) < 0) // set in the file by hand
        m_pause->addItem(alertPauseText(rule.pause), qint64(rule.pause.count()));
    m_pause->setCurrentIndex(m_pause->findData(qint64(rule.pause.count())));
    m_note->setObjectName(QStringLiteral("alertNote"));
    m_note->setAccessibleName(QStringLiteral("Not"));
    m_note->setMaxLength(maxAlertNoteLength);
    m_note->setText(rule.note);

    if (editing) {
        m_level->setText(rule.condition == AlertRule::Move
                ? alertPriceText(rule.level, 2)
                : alertPriceText(rule.level, decimalsOf(rule.watch)));
        // The stored level counts as typed, otherwise showCondition() below would overwrite it
        // with the current price.
        m_levelTyped = true;
    }
    // m_form has to be set before showPause() and showCondition() run, since both show or hide
    // rows through it.
    auto *form = m_form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(QStringLiteral("Fiyat"), m_watch);
    form->addRow(QStringLiteral("Koşul"), m_condition);
    form->addRow(m_levelCaption, m_level);
    form->addRow(QStringLiteral("Bant (%)"), m_band);
    form->addRow(QStringLiteral("Tekrar"), m_repeat);
    form->addRow(QStringLiteral("Bekleme"), m_pause);
    form->addRow(QStringLiteral("Not"), m_note);
    // Only a rule that fires again waits between firings.
    const auto showPause
        = [this] { m_form->setRowVisible(m_pause, m_repeat->currentIndex() == AlertRule::Every); };
    connect(m_repeat, &QComboBox::currentIndexChanged, this, showPause);
    // Both run once by hand, as setting the indexes above happened before any signal was
    // connected.
    showPause();
    showCondition();
    connect(m_watch, &QComboBox::currentIndexChanged, this, &AlertForm::prefillLevel);
    connect(m_condition, &QComboBox::currentIndexChanged, this, [this] {
        // A price level and a percentage are different quantities, so even a typed number is
        // dropped here: a level of 4250 would otherwise stand as a move of 4250 %.
        m_levelTyped = false;
        showCondition();
    });
    // textEdited is emitted for the user's edits but not for setText(), so a prefilled level does
    // not count as typed.
    connect(m_level, &QLineEdit::textEdited, this, [this] { m_levelTyped = true; });

    auto *saveButton = new QPushButton(QStringLiteral("Kaydet"), this);
    saveButton->setObjectName(QStringLiteral("saveAlert"));
    saveButton->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("cancelAlert"));
    // An auto-default button becomes the dialog's default while it has the focus; without this,
    // Enter could press cancel instead of save.
    cancel->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &AlertForm::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);

    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(m_problem);
    column->addLayout(buttons);
    setMinimumWidth(380);
}

void AlertForm::showCondition()
{
    const bool move = m_condition->currentIndex() == AlertRule::Move;
    m_levelCaption->setText(move ? QStringLiteral("Değişim (%)") : QStringLiteral("Seviye"));
    // The accessible name follows the caption, so a screen reader tells a percentage from a level.
    m_level->setAccessibleName(m_levelCaption->text());
    m_form->setRowVisible(m_band, !move); // a move re-arms where it fired
    prefillLevel();
}

void AlertForm::prefillLevel()
{
    // A typed or stored level survives a change of the watched price; only a change of condition
    // clears the flag.
    if (m_levelTyped)
        return;
    if (m_condition->currentIndex() == AlertRule::Move) {
        // A percentage does not depend on the current price, so a move starts from a fixed 1.
        m_level->setText(alertPriceText(1, 2));
        return;
    }
    const AlertWatch &watch = m_watches[m_watch->currentIndex()];
    qsizetype productRow = -1;
    const std::optional<double> price
        = watchedPrice(watch, m_state.priceListProvider(), m_state.products(), productRow);
    // With no price at hand the box is emptied, and readFields refuses the form until a number is
    // typed.
    m_level->setText(price ? alertPriceText(*price, decimalsOf(watch)) : QString());
}

// Builds a rule from the fields, or shows a single problem and returns nullopt. The level is
// checked first, then the band; alertRuleProblem sees the rule only when both are numbers, because
// they are not filled in before that.
std::optional<AlertRule> AlertForm::readFields()
{
    AlertRule rule;
    rule.watch = m_watches[m_watch->currentIndex()];
    rule.condition = AlertRule::Condition(m_condition->currentIndex());
    rule.repeat = AlertRule::Repeat(m_repeat->currentIndex());
    rule.pause = std::chrono::seconds(m_pause->currentData().toLongLong());
    rule.note = m_note->text().trimmed();
    if (m_editing) {
        const AlertBook &alerts = m_state.alerts();
        rule.enabled = alerts.rule(alerts.rowOf(m_editing)).enabled;
    }
    const std::optional<double> level = readTyped(m_level->text());
    // The band row is hidden for a move, so whatever its box holds must not block saving. The 0.0
    // only gets past the check below; the rule itself receives defaultBandPercent.
    const std::optional<double> band
        = rule.condition == AlertRule::Move ? std::optional(0.0) : readTyped(m_band->text());
    QWidget *field = nullptr;
    QString problem;
    if (!level) {
        field = m_level;
        problem = QStringLiteral("Seviye bir sayı olmalı.");
    } else if (!band) {
        field = m_band;
        problem = QStringLiteral("Bant bir sayı olmalı.");
    } else {
        rule.level = *level;
        rule.bandPercent
            = rule.condition == AlertRule::Move ? AlertRule::defaultBandPercent : *band;
        if (const std::optional<AlertRuleProblem> refused = alertRuleProblem(rule)) {
            problem = refused->text;
            // A problem with a field not named here is shown at the level. The casts give the
            // branches a common pointer type.
            field = refused->field == AlertRuleProblem::Band ? m_band
                : refused->field == AlertRuleProblem::Note   ? static_cast<QWidget *>(m_note)
                : refused->field == AlertRuleProblem::Pause  ? static_cast<QWidget *>(m_pause)
                                                             : m_level;
        }
    }
    // One problem at a time, beside its field; the other fields are clear.
    for (QWidget *each : { static_cast<QWidget *>(m_level), static_cast<QWidget *>(m_band),
             static_cast<QWidget *>(m_pause), static_cast<QWidget *>(m_note) }) {
        if (each != field)
            showProblem(*m_problem, *each, QString());
    }
    if (field) {
        // The fields share one problem label, so the message is set after the other fields have
        // been cleared; in the reverse order an empty text could replace it.
        showProblem(*m_problem, *field, problem);
        field->setFocus();
        return std::nullopt;
    }
    return rule;
}

// The dialog closes only when the fields form a valid rule and the book takes it. Otherwise it
// stays open with the entries as typed and a problem shown.
void AlertForm::save()
{
    const std::optional<AlertRule> rule = readFields();
    if (!rule)
        return;
    AlertBook &alerts = m_state.alerts();
    const bool kept
        = m_editing ? alerts.replace(alerts.rowOf(m_editing), *rule) : alerts.add(*rule);
    if (!kept) {
        showProblem(*m_problem, *m_level,
            QStringLiteral("En çok %1 alarm kurulabilir.").arg(maxAlertRules));
        return;
    }
    accept();
}

} // namespace kiymet
