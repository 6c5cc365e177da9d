#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>

class QVBoxLayout;

namespace kiymet {

class CardView;
class MainPageState;

// The card views one under another, in the order of the state's card-view list. A card is
// dragged from anywhere on it (boxes and switches keep their clicks) and dropped between two
// others; a right click offers "Formülü kaldır". Views are made once per list entry and kept
// across syncs, so focus and selection in a box survive every rebuild.
class CardList : public QScrollArea {
    Q_OBJECT

public:
    explicit CardList(MainPageState &state, QWidget *parent = nullptr);

    // Makes views for new entries, drops views of removed ones, orders the rest as the list says
    // and syncs each from its record.
    void sync();
    const QList<CardView *> &views() const { return m_order; }
    // Where a card dropped at `globalY` lands, counting positions before it is taken out.
    int dropPosition(int globalY) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool outOfSight(const CardView *view) const;
    void updateSight();
    void startDrag(CardView *view);
    void dragTo(int globalY);
    void finishDrag(int globalY);
    void offerRemoval(CardView *view, const QPoint &globalPos);

    MainPageState &m_state;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QWidget *m_dropMarker;
    QHash<quint64, CardView *> m_views; // by CardViewEntry::key
    QList<CardView *> m_order;
    CardView *m_dragged = nullptr;
};

} // namespace kiymet
