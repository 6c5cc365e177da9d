// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/frame_splitter.h"

namespace kiymet {

QList<QByteArray> FrameSplitter::feed(QByteArrayView bytes)
{
    QList<QByteArray> frames;
    const char terminator = m_mode == WholeLines ? '\n' : '>';
    if (m_dropping) {
        const qsizetype end = bytes.indexOf(terminator);
        if (end < 0)
            return frames;
        bytes = bytes.sliced(end + 1);
        m_dropping = false;
    }
    if (m_mode == WholeLines) {
        qsizetype from = 0;
        // A line that the rest began and this read ends is as over-long as if the rest had grown
        // past the limit first: which read ends it is up to TCP.
        if (const qsizetype first = bytes.indexOf(terminator);
            first >= 0 && m_rest.size() + first + 1 > maxRest) {
            ++m_dropped;
            m_rest.clear();
            from = first + 1;
        }
        const qsizetype end = bytes.lastIndexOf(terminator);
        if (end < from) {
            m_rest.append(bytes.sliced(from));
        } else {
            frames.append(m_rest + bytes.sliced(from, end + 1 - from));
            m_rest = bytes.sliced(end + 1).toByteArray();
        }
    } else {
        qsizetype from = 0;
        for (qsizetype end = bytes.indexOf(terminator); end >= 0;
             end = bytes.indexOf(terminator, from)) {
            if (m_rest.size() + end + 1 - from > maxRest)
                ++m_dropped;
            else
                frames.append(m_rest + bytes.sliced(from, end + 1 - from));
            m_rest.clear();
            from = end + 1;
        }
        m_rest.append(bytes.sliced(from));
    }
    if (m_rest.size() > maxRest) {
        ++m_dropped;
        m_rest = QByteArray();
        m_dropping = true;
    }
    return frames;
}

QByteArray FrameSplitter::takeRest()
{
    QByteArray rest;
    rest.swap(m_rest);
    return rest;
}

} // namespace kiymet
