// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QList>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kiymet {

class MainPageState;

// "Alarmlar": every rule with its condition, repeat, state (armed, waiting, off, muted while its
// price is stale or suspicious, "ürün yok") and when it last fired; its check box switches it on
// and off, as do Space and "Alarmı kapat"/"Alarmı aç". Enter or "Düzenle…" opens it in the form,
// Delete or "Sil" removes it after asking, and Insert or "Yeni alarm…" sets a new one. Under it,
// today's fired alerts, newest first.
class AlertListView : public QFrame {
    Q_OBJECT

public:
    explicit AlertListView(MainPageState &state, QWidget *parent = nullptr);

    // Follows the rules and their states; cheap when nothing changed.
    void sync();
    QList<QWidget *> focusChain() const;
    void takeFocus(Qt::FocusReason reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncRules();
    void syncFired();
    // The key of the selected rule; 0 for none.
    quint64 selectedKey() const;
    void newAlert();
    void editSelected();
    void confirmRemove();
    void switchSelected();
    // The buttons follow the selected rule.
    void syncButtons();

    MainPageState &m_state;
    QTreeWidget *m_rules;
    QTreeWidget *m_fired;
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_switch; // the selected rule on or off
    QPushButton *m_remove;
    QList<quint64> m_keys; // the rules' keys, in the order of m_rules' items
    qsizetype m_firedShown = 0;
    bool m_syncing = false; // the items change because of the book, not the dealer
};

} // namespace kiymet
