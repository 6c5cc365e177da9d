#pragma once

#include <QObject>
#include <QString>

namespace kiymet {

// The observable editable text that a box binds to. Card values, account settings and the login
// code live only as text in these holders; a bound box shows the text at all times.
class TextHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit TextHolder(QObject *parent = nullptr);

    QString text() const { return m_text; }
    // Emits textChanged only on a real change, so a box that writes back what it shows does not
    // start a feedback loop.
    void setText(const QString &text);

signals:
    void textChanged(const QString &text);

private:
    QString m_text;
};

} // namespace kiymet
