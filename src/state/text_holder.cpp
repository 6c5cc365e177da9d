/*
 * Keeps one text and announces its changes.
 */
#include "state/text_holder.h"

namespace kiymet {

TextHolder::TextHolder(QObject *parent)
    : QObject(parent)
{
}

void TextHolder::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Stored before the signal, so slots calling text() read the new value.
    m_text = text;
    emit textChanged(m_text);
}

} // namespace kiymet
