// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/saved/saved_file.h"

#include "core/logging.h"
#include "session/preferences/preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>

namespace kiymet {

namespace {

// "day-setup.json" → "day-setup.unreadable-2026-12-16T14-05-09.json", with "-2", "-3"… after the
// time when that name is taken.
QString setAsidePath(const QString &path, const QDateTime &now)
{
    // completeBaseName drops just the last suffix: "a.b.json" splits into "a.b" and "json", so the
    // new name still ends in ".json".
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName() + u".unreadable-"
        + now.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")));
    const QString suffix = info.suffix().isEmpty() ? QString() : QString(u'.' + info.suffix());
    QString aside = stem + suffix;
    // QFile::rename refuses a target that exists, so the loop goes on until a name is free.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + u'-' + QString::number(n) + suffix;
    return aside;
}

} // namespace

// The tests share one way out: whichever fails fills problem and falls through to the renaming
// below, so a file that cannot be opened is moved aside just like one with bad content. A missing
// file gives the default outcome and no log line.
SavedFileLoad loadSavedFile(const QString &path, const QDateTime &now, const SavedFileKind &kind)
{
    QFile file(path);
    if (!file.exists())
        return {};
    QString problem;
    if (file.size() > kind.maxBytes) {
        problem = QStringLiteral("it is larger than %1 bytes").arg(kind.maxBytes);
    } else if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("it cannot be opened (%1)").arg(file.errorString());
    } else if (kind.read(file.readAll(), problem)) {
        return { SavedFileLoad::Read, {}, {} };
    }
    // The file is still open when kind.read refused its bytes, and Windows does not normally
    // rename an open file.
    file.close();

    const QString aside = setAsidePath(path, now);
    if (!QFile::rename(path, aside)) {
        qCWarning(lcUi).noquote() << QStringLiteral(
            "%1 in %2 cannot be read, as %3; it cannot be set aside either, so it is left as it "
            "is and this run keeps none")
                                         .arg(kind.what, QDir::toNativeSeparators(path), problem);
        // SavedFileKeeper::startFrom turns this outcome into a writer that writes nothing, which
        // keeps the file left at path from being replaced.
        return { SavedFileLoad::LeftInPlace, problem, {} };
    }
    qCWarning(lcUi).noquote() << QStringLiteral(
        "%1 in %2 cannot be read, as %3; it was set aside as %4")
                                     .arg(kind.what, QDir::toNativeSeparators(path), problem,
                                         QDir::toNativeSeparators(aside));
    return { SavedFileLoad::SetAside, problem, aside };
}

std::optional<QJsonObject> readVersionedObject(
    const QByteArray &bytes, int version, QString &problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        problem = QStringLiteral("it is not JSON (%1 at byte %2)")
                      .arg(error.errorString())
                      .arg(error.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        problem = QStringLiteral("it is not a JSON object");
        return std::nullopt;
    }
    const QJsonValue found = document.object().value(u"version");
    // Compared as a double, so 1.5 does not pass for 1. A missing version is not a double and is
    // refused here too.
    if (!found.isDouble() || found.toDouble() != version) {
        problem = QStringLiteral("its version is not %1").arg(version);
        return std::nullopt;
    }
    return document.object();
}

bool writeSavedFile(const QString &path, const QByteArray &bytes, const QString &what)
{
    const auto failed = [&](const QString &why) {
        qCWarning(lcUi).noquote() << QStringLiteral("%1 could not be written to %2 (%3)")
                                         .arg(what, QDir::toNativeSeparators(path), why);
        return false;
    };
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return failed(QStringLiteral("its folder cannot be made"));
    // QSaveFile writes a uniquely named temporary file beside the old one, syncs it and renames
    // it over the old one only once it is whole. Windows refuses the rename while any program
    // has the old file open (a virus scanner, the search indexer, a reader), for a moment; so a
    // refused write is tried again a few times before it counts as failed.
    constexpr int tries = 5;
    constexpr unsigned long pauseMs = 20;
    QString why;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return failed(file.errorString());
        file.write(bytes);
        if (file.commit())
            return true;
        why = file.errorString();
        if (attempt < tries)
            QThread::msleep(pauseMs);
    }
    return failed(why);
}

SavedFileWriter::SavedFileWriter(const QString &path, QString what,
    std::function<QByteArray()> content, std::shared_ptr<Clock> clock,
    std::chrono::milliseconds delay, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_what(std::move(what))
    , m_content(std::move(content))
    , m_timer(clock->createTimer())
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(delay);
    connect(m_timer.get(), &ClockTimer::timeout, this, &SavedFileWriter::flush);
}

// Writes nothing itself: m_content may read members of an owner already being destroyed, so the
// owner has to call flush before.
SavedFileWriter::~SavedFileWriter() = default;

// With a delay of 1000 ms, changes at 0, 400 and 900 ms share one write at 1000 ms; one at 1100 ms
// is written at 2100 ms.
void SavedFileWriter::changed()
{
    // The change is not even marked as pending, so a later flush does not write it either.
    if (!m_writable)
        return;
    m_pending = true;
    // Not restarted by later changes: a dealer who keeps typing still has the file written once
    // per delay.
    if (!m_timer->isActive())
        m_timer->start();
}

void SavedFileWriter::flush()
{
    m_timer->stop();
    if (!m_pending)
        return;
    const bool ok = writeSavedFile(m_path, m_content(), m_what);
    m_pending = !ok; // tried again at the next change, or at the end of the run
    // Emitted last, so a listener that calls changed() sets m_pending again without it being
    // overwritten.
    emit written(ok);
}

} // namespace kiymet
