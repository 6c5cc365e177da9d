// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/state/text_holder.h"

namespace kiymet {

TextHolder::TextHolder(QObject *parent)
    : QObject(parent)
{
}

void TextHolder::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
}

void TextHolder::setLatin1Text(QLatin1String text)
{
    if (m_text == text)
        return;
    m_text = text; // writes in place only when m_text is not shared
    emit textChanged(m_text);
}

void TextHolder::beginEdit()
{
    // Seeds the edit with the current text, so startFromTyped() has a starting point even before
    // the first keystroke.
    m_typed = m_text;
}

void TextHolder::endEdit()
{
    m_typed.reset();
}

void TextHolder::type(const QString &text)
{
    if (m_typed)
        *m_typed = text;
    setText(text);
    // Emitted even when the text stays the same, while textChanged then keeps silent.
    emit typed();
}

void TextHolder::startFromTyped()
{
    if (m_typed)
        setText(*m_typed);
}

} // namespace kiymet
