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
#include <unistd.h>
#endif

namespace kiymet {

namespace {
const QString codeKey = QStringLiteral("code");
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
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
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
