// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kiymet {

// How reading a saved file at start went. Every file Kıymet keeps besides the access code is read
// and written the same way: versioned JSON, written atomically, and never written over when it
// cannot be read.
struct SavedFileLoad {
    enum Outcome {
        Missing, // no file: a start from the defaults
        Read,
        SetAside, // unreadable; moved to `setAsidePath`
        LeftInPlace, // unreadable and could not be moved: it must not be written over
    };
    Outcome outcome = Missing;
    QString problem; // why the file could not be read
    QString setAsidePath;

    bool unreadable() const { return outcome == SetAside || outcome == LeftInPlace; }
};

// What one kind of saved file is, for reading and writing it.
struct SavedFileKind {
    QString what; // for the log: "the day's setup"
    qint64 maxBytes; // anything larger is not ours, and not worth reading into memory
    // Takes the file's bytes; false, with why in `problem`, when they cannot be read.
    std::function<bool(const QByteArray &bytes, QString &problem)> read;
};

// Reads the file at `path` through `kind.read`. A file that cannot be read is renamed aside with
// `now` in its name ("products.json" → "products.unreadable-2026-12-16T14-05-09.json"), so that
// nothing writes over it, and the log says so.
SavedFileLoad loadSavedFile(const QString &path, const QDateTime &now, const SavedFileKind &kind);
// Reads the file at `path` through loadSavedFile, as `what` of at most `maxBytes`, with `read`
// taking its bytes; what `read` gives goes to `load.*value`, the rest of `load` says how it went.
template<typename Load, typename Value>
Load loadSaved(const QString &path, const QDateTime &now, const QString &what, qint64 maxBytes,
    std::optional<Value> (*read)(const QByteArray &bytes, QString &problem), Value Load::*value)
{
    Load load;
    const SavedFileKind kind { what, maxBytes, [&](const QByteArray &bytes, QString &problem) {
                                  std::optional<Value> found = read(bytes, problem);
                                  if (found)
                                      load.*value = std::move(*found);
                                  return found.has_value();
                              } };
    static_cast<SavedFileLoad &>(load) = loadSavedFile(path, now, kind);
    return load;
}

// Why an item of a saved file is refused, put in `problem`: the readers' early return.
inline std::nullopt_t refuse(QString &problem, const QString &why)
{
    problem = why;
    return std::nullopt;
}

// The top-level object of a saved file's bytes, when they are JSON, an object, and say they are of
// `version`; nullopt, with why in `problem`, otherwise.
std::optional<QJsonObject> readVersionedObject(
    const QByteArray &bytes, int version, QString &problem);

// The list under `key` in a saved file's `root` (`key` names the items, `item` one of them): at
// most `maxItems` long, each item read by `readItem`. Nullopt, with why in `problem` ("rule 3 is
// not an object"), when there is no such list, it is too long, or any of its items is unreadable.
template<typename T>
std::optional<QList<T>> readSavedList(const QJsonObject &root, const QString &key,
    const QString &item, qsizetype maxItems,
    std::optional<T> (*readItem)(const QJsonValue &value, QString &problem), QString &problem)
{
    const QJsonValue list = root.value(key);
    if (!list.isArray()) {
        problem = QStringLiteral("it has no list of %1").arg(key);
        return std::nullopt;
    }
    const QJsonArray array = list.toArray();
    if (array.size() > maxItems) {
        problem = QStringLiteral("it has more than %1 %2").arg(maxItems).arg(key);
        return std::nullopt;
    }
    QList<T> items;
    items.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString itemProblem;
        std::optional<T> found = readItem(array[i], itemProblem);
        if (!found) {
            problem = QStringLiteral("%1 %2 %3").arg(item).arg(i + 1).arg(itemProblem);
            return std::nullopt;
        }
        items.append(std::move(*found));
    }
    return items;
}

// Writes `bytes` to `path` atomically: a temporary file beside it, synced to the disk and renamed
// over the old one only once it is whole, so that a crash, a full disk or a second Kıymet writing
// at the same moment never leaves half a file. False (and a log line) when it could not be
// written; the old file is then left whole.
bool writeSavedFile(const QString &path, const QByteArray &bytes, const QString &what);

// Writes a run's saved file: at most once per `delay` after a change, so that a dealer typing a
// price writes once, not once per character, and at once on flush (the end of the run). Writes
// nothing while not writable (a file that could not be read was left in place).
class SavedFileWriter : public QObject {
    Q_OBJECT

public:
    // The delay of a file the dealer edits.
    static constexpr std::chrono::milliseconds writeDelay { 1000 };

    SavedFileWriter(const QString &path, QString what, std::function<QByteArray()> content,
        std::shared_ptr<Clock> clock, std::chrono::milliseconds delay = writeDelay,
        QObject *parent = nullptr);
    ~SavedFileWriter() override;

    void setWritable(bool writable) { m_writable = writable; }
    const QString &path() const { return m_path; }
    // The content changed: it is written within the delay.
    void changed();
    // Writes a change still waiting, now.
    void flush();

signals:
    // A write was attempted; `ok` says whether it reached the disk.
    void written(bool ok);

private:
    QString m_path;
    QString m_what;
    std::function<QByteArray()> m_content;
    std::unique_ptr<ClockTimer> m_timer;
    bool m_writable = true;
    bool m_pending = false;
};

// What every keeper of a saved file does, whatever it keeps: it writes through its writer only
// where the file could be read or set aside, and hands out an unreadable file's notice once. A
// keeper derives from it after QObject, forwards the writer's `written`, and flushes in its own
// destructor, while what `content` reads is still there.
template<typename Load> class SavedFileKeeper {
public:
    // How the file was found at start, handed out once: the dealer is told once a run.
    std::optional<Load> takeUnreadableNotice() { return std::exchange(m_unreadable, std::nullopt); }
    // Writes a change still waiting, now.
    void flush() { m_writer.flush(); }

protected:
    SavedFileKeeper(const QString &path, QString what, std::function<QByteArray()> content,
        std::shared_ptr<Clock> clock, std::chrono::milliseconds delay = SavedFileWriter::writeDelay)
        : m_writer(path, std::move(what), std::move(content), std::move(clock), delay)
    {
    }
    // The file as it was read at start.
    void startFrom(Load load)
    {
        m_writer.setWritable(load.outcome != SavedFileLoad::LeftInPlace);
        if (load.unreadable())
            m_unreadable = std::move(load);
    }

    SavedFileWriter m_writer;

private:
    std::optional<Load> m_unreadable;
};

// A keeper of one value the run replaces whole (the products, the alert rules, the alerts' day):
// it starts from what `load` read into `Load::*field`, and a real change is written within the
// writer's delay.
template<typename Load, typename Value> class SavedValueKeeper : public SavedFileKeeper<Load> {
public:
    const Value &value() const { return m_value; }

protected:
    SavedValueKeeper(const QString &path, QString what, QByteArray (*toJson)(const Value &value),
        std::shared_ptr<Clock> clock, Load load, Value Load::*field)
        : SavedFileKeeper<Load>(
            path, std::move(what), [this, toJson] { return toJson(m_value); }, std::move(clock))
        , m_value(load.*field)
    {
        this->startFrom(std::move(load));
    }
    void setValue(const Value &value)
    {
        if (value == m_value)
            return;
        m_value = value;
        this->m_writer.changed();
    }

private:
    Value m_value;
};

} // namespace kiymet
