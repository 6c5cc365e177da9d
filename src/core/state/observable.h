// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>

#include <utility>

namespace kiymet {

// Base of the observable values a screen watches: one `changed` signal, so templates can derive
// from it without moc.
class Observable : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};

// A single value; `changed` fires only when a new, different value is set.
template<typename T> class ObservableValue : public Observable {
public:
    explicit ObservableValue(T initial = {}, QObject *parent = nullptr)
        : Observable(parent)
        , m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }
    void setValue(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        emit changed();
    }

private:
    T m_value;
};

// A list object that lives as long as its owner and is changed in place. Changing it does not
// announce anything by itself; the owner calls notify() when watchers should look again.
template<typename T> class ObservableList : public Observable {
public:
    using Observable::Observable;

    const QList<T> &items() const { return m_items; }
    QList<T> &items() { return m_items; }
    void notify() { emit changed(); }

private:
    QList<T> m_items;
};

} // namespace kiymet
