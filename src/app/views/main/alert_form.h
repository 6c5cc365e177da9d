// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/alerts/alert_rule.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace kiymet {

class MainPageState;

// "Alarm kur": one rule's price to watch, its condition and level (prefilled with the price now),
// band, repeat, pause and note. "Kaydet" keeps it in the state's alerts; a field the rules refuse
// says why and keeps the form open.
class AlertForm : public QDialog {
    Q_OBJECT

public:
    // A new rule on `watch`, shown over the window of `from`.
    static AlertForm *openNew(MainPageState &state, const AlertWatch &watch, QWidget &from);
    // The rule of `key`, to change it.
    static AlertForm *openEdit(MainPageState &state, quint64 key, QWidget &from);

    AlertForm(MainPageState &state, const AlertRule &rule, quint64 editing, QWidget *parent);

private:
    void save();
    // The rule the fields hold; nullopt, with the refused field marked, when they hold none.
    std::optional<AlertRule> readFields();
    // The level field follows the price chosen, until the dealer types into it.
    void prefillLevel();
    void showCondition();

    MainPageState &m_state;
    quint64 m_editing; // the rule's key; 0 for a new one
    QList<AlertWatch> m_watches; // in the order of m_watch's items
    QFormLayout *m_form;
    QComboBox *m_watch;
    QComboBox *m_condition;
    QLabel *m_levelCaption;
    QLineEdit *m_level;
    QLineEdit *m_band;
    QComboBox *m_repeat;
    QComboBox *m_pause;
    QLineEdit *m_note;
    QLabel *m_problem;
    bool m_levelTyped = false;
};

} // namespace kiymet
