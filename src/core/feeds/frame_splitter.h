// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <utility>

namespace kiymet {

// Reassembles a byte stream into the frames the parsers take, so that a line or message that
// TCP split across two reads is not lost. Tick data: one frame holds every whole line received
// ("\n"-terminated). FX: one frame per message, ending at its closing ">". What follows the last
// terminator waits for more bytes; the connection hands it over on its own after a short quiet
// time, for servers that do not end their last line.
class FrameSplitter {
public:
    enum Mode { WholeLines, FxMessages };

    explicit FrameSplitter(Mode mode)
        : m_mode(mode)
    {
    }

    QList<QByteArray> feed(QByteArrayView bytes);
    bool hasRest() const { return !m_rest.isEmpty(); }
    QByteArray takeRest();
    // How many over-long frames were dropped since the last call.
    int takeDropped() { return std::exchange(m_dropped, 0); }

    // No line or message is longer than this. A rest that grows past it is dropped, and so is
    // everything up to the next terminator: the buffer stays bounded, and the tail of a cut
    // frame is never read as a frame of its own.
    static constexpr qsizetype maxRest = 1 << 20;

private:
    Mode m_mode;
    QByteArray m_rest;
    bool m_dropping = false;
    int m_dropped = 0;
};

} // namespace kiymet
