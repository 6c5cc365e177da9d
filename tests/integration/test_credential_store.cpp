// SPDX-License-Identifier: GPL-3.0-or-later

// The access code in Windows's Credential Manager, through the same preference store that uses
// the desktop keyring on Linux.

#include "session/preferences/preference_store.h"
#include "support/stored_code.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <qt6keychain/keychain.h>

#include <optional>

using namespace kiymet;

namespace {

// The code as the Credential Manager holds it, read past the store; nullopt when none is there.
std::optional<QString> codeInCredentialManager()
{
    auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("kiymet"));
    job->setKey(QStringLiteral("test_credential_store/code")); // the program's name first
    std::optional<std::optional<QString>> found;
    QObject::connect(job, &QKeychain::Job::finished, [&found](QKeychain::Job *done) {
        found = done->error() == QKeychain::NoError
            ? std::optional(static_cast<QKeychain::ReadPasswordJob *>(done)->textData())
            : std::nullopt;
    });
    job->start();
    return QTest::qWaitFor([&found] { return found.has_value(); }, 10000) ? *found : std::nullopt;
}

void writeCodeFile(const QByteArray &code)
{
    QVERIFY(makePrivateFolder(QFileInfo(preferencesFilePath()).absolutePath()));
    QFile file(preferencesFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"code": ")" + code + R"("})");
}

} // namespace

class TestCredentialStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // From an empty store, whatever an earlier run left.
        PreferenceStore store(std::chrono::seconds(5));
        store.clearPrefs();
        QTRY_COMPARE(codeInCredentialManager(), std::nullopt);
        QFile::remove(preferencesFilePath());
    }

    void theCredentialManagerHoldsTheCode()
    {
        PreferenceStore store(std::chrono::seconds(5));
        // A code left in the file by an earlier run moves into the Credential Manager.
        writeCodeFile("ESKI-KOD");
        QCOMPARE(test::storedCode(store).code, QStringLiteral("ESKI-KOD"));
        QCOMPARE(codeInCredentialManager(), QStringLiteral("ESKI-KOD"));
        QVERIFY(!QFile::exists(preferencesFilePath()));

        QVERIFY(test::storeCode(store, QStringLiteral("YENİ-KOD")));
        QCOMPARE(codeInCredentialManager(), QStringLiteral("YENİ-KOD"));
        QVERIFY(!QFile::exists(preferencesFilePath()));
        QCOMPARE(test::storedCode(store).code, QStringLiteral("YENİ-KOD"));

        store.clearPrefs();
        QTRY_COMPARE(codeInCredentialManager(), std::nullopt);
        const StoredCode cleared = test::storedCode(store);
        QVERIFY(cleared.readable);
        QCOMPARE(cleared.code, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestCredentialStore)
#include "test_credential_store.moc"
