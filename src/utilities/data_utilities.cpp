#include "utilities/data_utilities.h"

#include "logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kiymet {

namespace {

const QString codeKey = QStringLiteral("code");

// Creates `folder`, and any missing folder above it, readable by the user alone: the store
// holds a credential, and a folder made with the umask's modes would show that it exists and
// when it changed to everyone.
bool makePrivateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makePrivateFolder(parent))
        return false;
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        || QFileInfo(folder).isDir();
}

// Makes a rename in `folder` survive a power cut: the file's own fsync does not cover the name.
bool syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0)
        return false;
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
#else
    Q_UNUSED(folder);
    return true;
#endif
}

} // namespace

QString preferencesFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/preferences.json");
}

StoredCode getSharedPrefs()
{
    QFile file(preferencesFilePath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return { false, std::nullopt };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return { false, std::nullopt };
    const QJsonValue code = document.object().value(codeKey);
    if (code.isUndefined())
        return {};
    if (!code.isString())
        return { false, std::nullopt };
    return { true, code.toString() };
}

bool saveSharedPrefs(const QString &code)
{
    const QString path = preferencesFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder))
        return false;

    // A temporary file is created readable by the user alone (0600) and then renamed over the
    // store, so the code is never in a file that others can read, and a crash mid-write leaves
    // the earlier file whole.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    const QByteArray bytes = QJsonDocument(QJsonObject { { codeKey, code } }).toJson();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return false;
#endif
    file.close();

    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
        QFile::encodeName(path).toStdString(), error);
    if (error) {
        qCWarning(lcAccount) << "could not store the preferences:" << error.message().c_str();
        return false;
    }
    file.setAutoRemove(false); // it is the store now
    if (!syncFolder(folder))
        qCWarning(lcAccount) << "the preference folder could not be synced";
    return true;
}

void clearPrefs()
{
    const QString path = preferencesFilePath();
    if (QFile::exists(path) && !QFile::remove(path))
        qCWarning(lcAccount) << "could not clear the preferences";
}

QList<std::pair<QByteArray, QByteArray>> getGeneralHeaders()
{
    return { { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") } };
}

} // namespace kiymet
