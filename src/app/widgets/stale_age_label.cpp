// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/stale_age_label.h"

#include "app/theme/marks.h"

namespace kiymet {

// Shows an age as text on every call but renews the accessible name only now and then, with
// m_announced holding the age last put there.
StaleAgeLabel::StaleAgeLabel(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("staleAge"));
    setAccessibleName(staleAgeName);
    setAccessibleDescription(stalePriceText);
    hide();
}

void StaleAgeLabel::showAge(std::optional<std::chrono::seconds> age)
{
    setVisible(age.has_value());
    if (!age) {
        // Forgetting the announced age makes the next stale spell announce its first value at
        // once.
        if (std::exchange(m_announced, std::nullopt))
            setAccessibleName(staleAgeName);
        return;
    }
    const QString text = QStringLiteral("%1 sn").arg(age->count());
    setText(text);
    // After 34 is announced, 35 to 43 change only the text and 44 is announced; a smaller age
    // means a new spell and is announced too.
    if (!m_announced || *age - *m_announced >= announceStep || *age < *m_announced) {
        m_announced = age;
        setAccessibleName(staleAgeName % QStringLiteral(": ") % text);
    }
}

QSize StaleAgeLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return { fontMetrics().horizontalAdvance(QStringLiteral("0000 sn")) + margins.left()
            + margins.right(),
        fontMetrics().height() + margins.top() + margins.bottom() };
}

} // namespace kiymet
