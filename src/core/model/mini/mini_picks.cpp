// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/mini/mini_picks.h"

namespace kiymet {

bool MiniPicks::add(const MiniPick &pick, qsizetype at)
{
    if (isFull() || contains(pick))
        return false;
    // The default -1 falls outside the range and so appends; with three picks, 3 also appends.
    m_picks.insert(at >= 0 && at <= m_picks.size() ? at : m_picks.size(), pick);
    return true;
}

bool MiniPicks::remove(const MiniPick &pick)
{
    return m_picks.removeOne(pick);
}

bool MiniPicks::forget(MiniPick::Kind kind, quint64 key)
{
    return m_picks.removeIf([kind, key](const MiniPick &pick) {
        // `part` is left out, so picks of several boxes of one card go together; `kind` spares a
        // product with an equal key.
        return pick.kind == kind && pick.key == key;
    }) > 0;
}

} // namespace kiymet
