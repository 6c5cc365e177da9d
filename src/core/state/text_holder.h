// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kiymet {

// The observable editable text that a box binds to. Card values, account settings and the login
// code live only as text in these holders; a bound box shows the text at all times.
class TextHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit TextHolder(QObject *parent = nullptr);

    QString text() const { return m_text; }
    // The text without a copy, for the computations that read it many times a tick; valid until
    // the holder is next written.
    QStringView textView() const { return m_text; }
    // Emits textChanged only on a real change, so a box that writes back what it shows does not
    // start a feedback loop.
    void setText(const QString &text);
    // setText for a Latin-1 text, such as a formatted number. The holder's own buffer takes it
    // when no copy shares it and it is large enough, so a computation that rewrites its boxes on
    // every tick stops allocating once their texts have reached their length.
    void setLatin1Text(QLatin1String text);

    // An edit by the dealer in a bound box. While it is open, what the dealer typed is the text
    // every computation starts from, and what a computation writes waits in text() for the box to
    // show once the edit ends: a number never changes under the dealer's fingers.
    void beginEdit();
    void endEdit();
    bool isEdited() const { return m_typed.has_value(); }
    // The dealer's text: the holder's text, and the edit's while one is open. Announced by
    // `typed`, apart from the computations' texts.
    void type(const QString &text);
    // Before a computation: an edited holder starts again from what the dealer typed.
    void startFromTyped();

signals:
    void textChanged(const QString &text);
    void typed();

private:
    QString m_text;
    std::optional<QString> m_typed;
};

} // namespace kiymet
