// SPDX-License-Identifier: GPL-3.0-or-later

// The products file: what it keeps, what makes it unreadable (such a file is set aside, never
// written over), when a run writes it (at most once a second after an edit, and at the end), and
// that a reader never finds half a file while other Kıymets write it.
#include "session/saved/products_file.h"
#include "support/manual_clock.h"
#include "support/product_text.h"
#include "support/saved_file_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace kiymet;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QDateTime someMoment(QDate(2026, 12, 16), QTime(14, 5, 9));
const QString asideName = u"products.unreadable-2026-12-16T14-05-09.json"_s;
// The reader's limit: far more than the longest list the rules allow takes.
constexpr qint64 fileSizeLimit = 256 * 1024;

// Set in the environment of a copy of this test that only writes: "<mark>:<writes>:<path>".
constexpr char writerVariable[] = "KIYMET_TEST_PRODUCTS_WRITER";
constexpr int writesPerWriter = 150;

QJsonObject readableProduct()
{
    return { { u"name"_s, u"22 Ayar Bilezik"_s }, { u"unit"_s, u"gr"_s }, { u"buy"_s, 0.916 },
        { u"sell"_s, 0.93 }, { u"step"_s, 0.01 } };
}

QByteArray fileOf(const QJsonArray &products)
{
    return versionOneFile(u"products"_s, products);
}

QByteArray fileWith(int count)
{
    return fileOf(copiesOf(readableProduct(), count));
}

// A file of one product, with `value` in place of its `key` (removed when undefined).
QByteArray fileWithProduct(const QString &key, const QJsonValue &value)
{
    return fileOf({ withValue(readableProduct(), key, value) });
}

// A readable file, padded with trailing white space to `size` bytes.
QByteArray paddedTo(qint64 size)
{
    QByteArray bytes = fileWith(3);
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

// A list a dealer has edited: Turkish letters, both units, every step, a sell coefficient below
// the buy one, the longest name and the largest coefficient, and coefficients with every digit a
// double holds.
QList<Product> editedList()
{
    QString longest = u"Cumhuriyet Beşli Ziynet İşçilikli Ğ "_s;
    while (longest.size() < maxProductNameLength)
        longest += u'ş';
    return {
        { u"Çeyrek Altın (eski baskı)"_s, ProductUnit::Piece, 1.6079, 1.65, 100 },
        { u"22 Ayar Bilezik İşçilikli"_s, ProductUnit::Gram, 0.916, 0.93, 1, false },
        { u"Reşat Altın"_s, ProductUnit::Piece, 6.6149, 6.5, 500 },
        { u"ğüşıöç ĞÜŞİÖÇ"_s, ProductUnit::Gram, 0.995, 1.2345678901234567, 10 },
        { longest, ProductUnit::Piece, maxCoefficient, maxCoefficient, 1000 },
        { u"Hurda 14 Ayar"_s, ProductUnit::Gram, 0.0001, 0.585, 1 },
    };
}

// 200 products with names of 60 characters, distinct for each `mark`: the largest list a writer
// may save, so that a write takes long enough for a reader to come upon it.
QList<Product> longList(QChar mark)
{
    QList<Product> products;
    for (int i = 0; i < maxProducts; ++i) {
        QString name = u"%1 Özel Çeşit Ürün %2 "_s.arg(mark).arg(i, 3, 10, QChar(u'0'));
        name += QString(maxProductNameLength - name.size(), mark == u'A' ? u'ğ' : u'ş');
        const int step = priceSteps[size_t(i) % priceSteps.size()];
        const ProductUnit unit = i % 2 ? ProductUnit::Piece : ProductUnit::Gram;
        const double base = mark == u'A' ? 0.5 : 2.5;
        products.append({ name, unit, base + i / 1000.0, base + i / 997.0, step });
    }
    return products;
}

// The writer copy of this test: saves its list to the path over and over, then prints how many
// writes went through.
int writeInALoop(const QString &how)
{
    const QStringList parts = how.split(u':');
    if (parts.size() < 3)
        return 2;
    const QList<Product> products = longList(parts[0].at(0));
    const int writes = parts[1].toInt();
    const QString path = how.section(u':', 2);
    int done = 0;
    while (done < writes && saveProducts(path, products))
        ++done;
    QTextStream(stdout) << done << Qt::endl;
    return done == writes ? 0 : 1;
}

} // namespace

class TestProductsFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    QString besideFile(const QString &name) const { return QFileInfo(m_path).dir().filePath(name); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        const QString folder = folderOfThisTest(m_dir);
        QVERIFY(!folder.isEmpty());
        m_path = QDir(folder).filePath(u"products.json"_s);
    }

    void roundTrip()
    {
        const QList<Product> products = editedList();
        QVERIFY(saveProducts(m_path, products));
        const ProductsLoad load = loadProducts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QVERIFY(load.problem.isEmpty());
        QCOMPARE(load.products, products);
        // The write left nothing beside the file.
        QCOMPARE(QFileInfo(m_path).dir().entryList(QDir::Files | QDir::Hidden),
            QStringList { u"products.json"_s });

        // The writer's side of the format: a round trip alone would not see both sides swap buy
        // and sell, or the step written in kuruş.
        const QJsonObject root = QJsonDocument::fromJson(readAll(m_path)).object();
        QCOMPARE(root.value(u"version"), QJsonValue(1));
        const QJsonArray written = root.value(u"products").toArray();
        QCOMPARE(written.size(), products.size());
        QCOMPARE(written.at(0).toObject(),
            (QJsonObject { { u"name"_s, u"Çeyrek Altın (eski baskı)"_s }, { u"unit"_s, u"adet"_s },
                { u"buy"_s, 1.6079 }, { u"sell"_s, 1.65 }, { u"step"_s, 1 },
                { u"customerBoard"_s, true } }));
        QCOMPARE(written.at(1).toObject(),
            (QJsonObject { { u"name"_s, u"22 Ayar Bilezik İşçilikli"_s }, { u"unit"_s, u"gr"_s },
                { u"buy"_s, 0.916 }, { u"sell"_s, 0.93 }, { u"step"_s, 0.01 },
                { u"customerBoard"_s, false } }));
    }

    // Every name as long as the rules allow, of the characters that take the most bytes in JSON,
    // and coefficients of seventeen digits: the file must stay within what the reader takes.
    void longestListTheRulesAllowIsReadBack()
    {
        QList<Product> products;
        for (int i = 0; i < maxProducts; ++i) {
            // U+0001 is written as "\u0001": six bytes for one character.
            const QString name = QString(maxProductNameLength - 3, QChar(1))
                + QString::number(i).rightJustified(3, u'0');
            products.append(
                { name, ProductUnit::Piece, 0.12345678901234568 + i, 1.2345678901234567e-5, 1 });
        }
        QVERIFY(saveProducts(m_path, products));
        const ProductsLoad load = loadProducts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QCOMPARE(load.products, products);
    }

    // A file as a dealer or a support person might write it by hand, or as Kıymet wrote it before
    // the customers' screen: a product without the mark shows there.
    void handWrittenFileIsRead()
    {
        QVERIFY(writeAll(m_path, R"({"version": 1, "products": [
            {"name": "Çeyrek Altın", "unit": "adet", "buy": 1.6, "sell": 1.65, "step": 1},
            {"name": "22 Ayar Bilezik", "unit": "gr", "buy": 0.916, "sell": 0.93, "step": 0.01},
            {"name": "Gram Altın", "unit": "gr", "buy": 0.995, "sell": 1, "step": 0.1},
            {"name": "Reşat", "unit": "adet", "buy": 7, "sell": 6.9, "step": 5,
             "customerBoard": false},
            {"name": "Beşli", "unit": "adet", "buy": 1000, "sell": 1000, "step": 10}]})"));
        const QList<Product> expected {
            { u"Çeyrek Altın"_s, ProductUnit::Piece, 1.6, 1.65, 100 },
            { u"22 Ayar Bilezik"_s, ProductUnit::Gram, 0.916, 0.93, 1 },
            { u"Gram Altın"_s, ProductUnit::Gram, 0.995, 1, 10 },
            { u"Reşat"_s, ProductUnit::Piece, 7, 6.9, 500, false },
            { u"Beşli"_s, ProductUnit::Piece, 1000, 1000, 1000 },
        };
        const ProductsLoad load = loadProducts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QCOMPARE(load.products, expected);
    }

    void missingFileGivesTheDefaults()
    {
        const ProductsLoad load = loadProducts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Missing);
        QCOMPARE(load.products, defaultProducts());
        QVERIFY(!QFileInfo::exists(m_path));
    }

    // One product, one character or one byte more is unreadable (below).
    void filesAtTheLimitsAreRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("200 products") << fileWith(maxProducts) << qsizetype(maxProducts);
        QTest::newRow("a name of 60 characters")
            << fileWithProduct(u"name"_s, QString(maxProductNameLength, u'ğ')) << qsizetype(1);
        QTest::newRow("coefficient exactly 1000")
            << fileWithProduct(u"sell"_s, maxCoefficient) << qsizetype(1);
        // Kept empty: the dealer removed every row, which is not the same as no file.
        QTest::newRow("an empty list") << fileWith(0) << qsizetype(0);
        QTest::newRow("exactly the size limit") << paddedTo(fileSizeLimit) << qsizetype(3);
    }

    void filesAtTheLimitsAreRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(qsizetype, count);
        QVERIFY(writeAll(m_path, content));
        const ProductsLoad load = loadProducts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QCOMPARE(load.products.size(), count);
        QCOMPARE(readAll(m_path), content);
    }

    // Each such file is moved aside under a dated name, the defaults serve, and what the run
    // writes next never touches it.
    void unreadableFileIsSetAsideNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("broken JSON") << QByteArray(R"({"version": 1, "products": [)");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("a list, not an object") << QByteArray(R"([{"version": 1}])");
        QTest::newRow("unknown version") << QByteArray(R"({"version": 2, "products": []})");
        QTest::newRow("no version") << QByteArray(R"({"products": []})");
        QTest::newRow("version as text") << QByteArray(R"({"version": "1", "products": []})");
        QTest::newRow("no list of products") << QByteArray(R"({"version": 1})");
        QTest::newRow("products as an object")
            << QByteArray(R"({"version": 1, "products": {"name": "Gram"}})");
        QTest::newRow("product not an object")
            << QByteArray(R"({"version": 1, "products": ["24 Ayar Gram"]})");
        QTest::newRow("name missing") << fileWithProduct(u"name"_s, QJsonValue::Undefined);
        QTest::newRow("name not a string") << fileWithProduct(u"name"_s, 22);
        QTest::newRow("name empty") << fileWithProduct(u"name"_s, u""_s);
        QTest::newRow("name only blanks") << fileWithProduct(u"name"_s, u"   "_s);
        QTest::newRow("name over 60 characters")
            << fileWithProduct(u"name"_s, QString(maxProductNameLength + 1, u'ğ'));
        QTest::newRow("unknown unit") << fileWithProduct(u"unit"_s, u"kg"_s);
        QTest::newRow("unit in capitals") << fileWithProduct(u"unit"_s, u"GR"_s);
        QTest::newRow("unit missing") << fileWithProduct(u"unit"_s, QJsonValue::Undefined);
        QTest::newRow("coefficient as text") << fileWithProduct(u"buy"_s, u"0.916"_s);
        QTest::newRow("coefficient missing") << fileWithProduct(u"sell"_s, QJsonValue::Undefined);
        QTest::newRow("coefficient zero") << fileWithProduct(u"buy"_s, 0);
        QTest::newRow("coefficient negative") << fileWithProduct(u"sell"_s, -0.93);
        QTest::newRow("coefficient above 1000") << fileWithProduct(u"sell"_s, 1000.0001);
        QTest::newRow("step 2") << fileWithProduct(u"step"_s, 2);
        QTest::newRow("step 0.05") << fileWithProduct(u"step"_s, 0.05);
        QTest::newRow("step 0.001") << fileWithProduct(u"step"_s, 0.001);
        QTest::newRow("step zero") << fileWithProduct(u"step"_s, 0);
        QTest::newRow("step as text") << fileWithProduct(u"step"_s, u"0.01"_s);
        QTest::newRow("step in kuruş") << fileWithProduct(u"step"_s, 100);
        QTest::newRow("customer board mark as text")
            << fileWithProduct(u"customerBoard"_s, u"false"_s);
        QJsonArray lastBad = copiesOf(readableProduct(), maxProducts - 1);
        lastBad.append(QJsonObject { { u"name"_s, u"Son"_s }, { u"unit"_s, u"gr"_s },
            { u"buy"_s, 1 }, { u"sell"_s, 1 }, { u"step"_s, 3 } });
        QTest::newRow("only the last of 200 products unreadable") << fileOf(lastBad);
        QTest::newRow("more than 200 products") << fileWith(maxProducts + 1);
        QTest::newRow("one byte over the size limit") << paddedTo(fileSizeLimit + 1);
        QTest::newRow("far larger than any list") << QByteArray(2 * 1024 * 1024, ' ');
    }

    void unreadableFileIsSetAsideNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeAll(m_path, content));
        const QString aside = besideFile(asideName);

        const ProductsLoad load = loadProducts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::SetAside);
        QCOMPARE(load.setAsidePath, aside);
        QVERIFY(!load.problem.isEmpty());
        QCOMPARE(load.products, defaultProducts());
        QVERIFY(!QFileInfo::exists(m_path));
        QCOMPARE(readAll(aside), content);

        // A run's keeper after that: the defaults, and its writes go to the file's own name.
        {
            ProductsKeeper keeper(m_path, std::make_shared<ManualClock>());
            QCOMPARE(keeper.products(), defaultProducts());
            keeper.setProducts(editedList());
        }
        QCOMPARE(loadProducts(m_path, someMoment).products, editedList());
        QCOMPARE(readAll(aside), content);
    }

    void unreadableFilesInTheSameSecondEachKeepTheirOwnName()
    {
        const QList<QByteArray> contents { "first", "second", "third" };
        const QStringList names { asideName, u"products.unreadable-2026-12-16T14-05-09-2.json"_s,
            u"products.unreadable-2026-12-16T14-05-09-3.json"_s };
        for (qsizetype i = 0; i < contents.size(); ++i) {
            QVERIFY(writeAll(m_path, contents[i]));
            QCOMPARE(loadProducts(m_path, someMoment).setAsidePath, besideFile(names[i]));
        }
        for (qsizetype i = 0; i < contents.size(); ++i)
            QCOMPARE(readAll(besideFile(names[i])), contents[i]);
    }

    void keeperStartsFromTheFile()
    {
        QVERIFY(saveProducts(m_path, editedList()));
        ProductsKeeper keeper(m_path, std::make_shared<ManualClock>());
        QCOMPARE(keeper.products(), editedList());
        QVERIFY(!keeper.takeUnreadableNotice());
    }

    void keeperTellsOnceAboutAnUnreadableFile()
    {
        QVERIFY(writeAll(m_path, "{"));
        ProductsKeeper keeper(m_path, std::make_shared<ManualClock>());
        QCOMPARE(keeper.products(), defaultProducts());
        const std::optional<ProductsLoad> notice = keeper.takeUnreadableNotice();
        QVERIFY(notice);
        QCOMPARE(notice->outcome, SavedFileLoad::SetAside);
        QVERIFY(!notice->problem.isEmpty());
        QCOMPARE(readAll(notice->setAsidePath), "{");
        QVERIFY(!keeper.takeUnreadableNotice());
    }

    void fileThatCannotBeSetAsideIsLeftAlone()
    {
        QVERIFY(writeAll(m_path, "{"));
        const FileHeldInPlace heldInPlace(m_path);
        if (!heldInPlace.held())
            QSKIP("root renames in a read-only folder");
        {
            ProductsKeeper keeper(m_path, std::make_shared<ManualClock>());
            QCOMPARE(keeper.takeUnreadableNotice()->outcome, SavedFileLoad::LeftInPlace);
            QCOMPARE(keeper.products(), defaultProducts());
            QSignalSpy written(&keeper, &ProductsKeeper::written);
            keeper.setProducts(editedList());
            keeper.flush();
            QCOMPARE(written.count(), 0);
        }
        QCOMPARE(readAll(m_path), "{");
        QCOMPARE(QFileInfo(m_path).dir().entryList(QDir::Files | QDir::Hidden),
            QStringList { u"products.json"_s });
    }

    void writesAreCoalescedToOneASecond()
    {
        auto clock = std::make_shared<ManualClock>();
        ProductsKeeper keeper(m_path, clock);
        QSignalSpy written(&keeper, &ProductsKeeper::written);

        // A dealer typing a coefficient of "0.9165", a character every 100 ms.
        QList<Product> products = keeper.products();
        for (const double typed : { 0.9, 0.91, 0.916, 0.9165 }) {
            products[1].sellCoefficient = typed;
            keeper.setProducts(products);
            clock->advance(100ms);
        }
        QCOMPARE(written.count(), 0);
        QVERIFY(!QFileInfo::exists(m_path));
        clock->advance(599ms);
        QCOMPARE(written.count(), 0);
        clock->advance(1ms); // one second after the first edit
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toBool(), true);
        QCOMPARE(loadProducts(m_path, someMoment).products, products);

        // An edit that changes nothing is no edit.
        keeper.setProducts(products);
        clock->advance(5s);
        QCOMPARE(written.count(), 1);

        // The next edit is written a second after it, not at once for the quiet before it.
        products.removeFirst();
        keeper.setProducts(products);
        clock->advance(999ms);
        QCOMPARE(written.count(), 1);
        clock->advance(1ms);
        QCOMPARE(written.count(), 2);
        QCOMPARE(loadProducts(m_path, someMoment).products, products);
    }

    void theEndOfTheRunWritesWhatIsWaiting()
    {
        auto clock = std::make_shared<ManualClock>();
        {
            ProductsKeeper keeper(m_path, clock);
            keeper.setProducts(editedList());
            clock->advance(500ms);
            QVERIFY(!QFileInfo::exists(m_path));
        }
        QCOMPARE(loadProducts(m_path, someMoment).products, editedList());
    }

    void editThatChangesNothingWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("no file, the defaults") << QByteArray();
        // Not even rewritten in the keeper's own layout.
        QTest::newRow("a file written by hand") << QByteArray(
            R"({"version":1,"products":[{"name":"Gram","unit":"gr","buy":1,"sell":1,"step":1}]})");
    }

    void editThatChangesNothingWritesNothing()
    {
        QFETCH(QByteArray, content);
        if (!content.isEmpty())
            QVERIFY(writeAll(m_path, content));
        auto clock = std::make_shared<ManualClock>();
        {
            ProductsKeeper keeper(m_path, clock);
            QSignalSpy written(&keeper, &ProductsKeeper::written);
            keeper.setProducts(QList<Product>(keeper.products()));
            clock->advance(5s);
            keeper.flush();
            QCOMPARE(written.count(), 0);
        }
        QCOMPARE(QFileInfo::exists(m_path), !content.isEmpty());
        QCOMPARE(readAll(m_path), content);
    }

    // Two processes saving the same file over and over, while this one reads it: every read is
    // one whole list or the other, never a mix or a cut-off one.
    void readersNeverSeeHalfAFileWhileOthersWrite()
    {
        const QList<QChar> marks { u'A', u'B' };
        QList<QByteArray> whole;
        for (const QChar mark : marks) {
            QVERIFY(saveProducts(m_path, longList(mark)));
            whole.append(readAll(m_path));
        }
        QCOMPARE_NE(whole[0], whole[1]);

        QProcess writers[2];
        for (qsizetype i = 0; i < 2; ++i) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(writerVariable),
                u"%1:%2:%3"_s.arg(marks[i]).arg(writesPerWriter).arg(m_path));
            writers[i].setProcessEnvironment(environment);
            writers[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writers[i].start(QCoreApplication::applicationFilePath(), {});
        }
        for (QProcess &writer : writers)
            QVERIFY2(writer.waitForStarted(10'000), qPrintable(writer.errorString()));

        int reads = 0;
        int seen[2] = {};
        bool finished[2] = {};
        const QDeadlineTimer deadline(120s);
        while (!(finished[0] && finished[1]) && !deadline.hasExpired()) {
            QFile file(m_path);
            // Windows refuses to open a file for the moment it is being replaced: no read, and
            // nothing half seen.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            ++reads;
            const qsizetype which = whole.indexOf(bytes);
            if (which < 0) {
                const bool parses = !QJsonDocument::fromJson(bytes).isNull();
                QFAIL(qPrintable(u"read %1 found %2 bytes that are neither list (%3)"_s.arg(reads)
                                     .arg(bytes.size())
                                     .arg(parses ? u"valid JSON"_s : u"not JSON"_s)));
            }
            ++seen[which];
            for (int i = 0; i < 2; ++i) {
                finished[i] = finished[i] || writers[i].state() == QProcess::NotRunning
                    || writers[i].waitForFinished(0);
            }
        }
        for (qsizetype i = 0; i < 2; ++i) {
            QProcess &writer = writers[i];
            QVERIFY2(writer.state() == QProcess::NotRunning || writer.waitForFinished(10'000),
                "a writer did not finish its writes in time");
            QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
#ifndef Q_OS_WIN // where a reader that never stops has some writes refused, and none half done
            QCOMPARE(writer.exitCode(), 0);
            QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray::number(writesPerWriter));
#endif
        }
        qInfo("%d reads: %d of the first list, %d of the second", reads, seen[0], seen[1]);
#ifndef Q_OS_WIN // where the reader is as often refused as the writers, and may miss a list
        // The reader ran while both wrote: it came upon each list.
        QVERIFY(seen[0] > 0 && seen[1] > 0);
#endif

        // The last whole write stands, and nothing of the others is left beside it.
        const ProductsLoad load = loadProducts(m_path, someMoment);
        QCOMPARE(load.outcome, SavedFileLoad::Read);
        QVERIFY(load.products == longList(u'A') || load.products == longList(u'B'));
        QCOMPARE(QFileInfo(m_path).dir().entryList(QDir::Files | QDir::Hidden),
            QStringList { u"products.json"_s });
    }
};

// As QTEST_GUILESS_MAIN, but a copy started with writerVariable set only writes.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (const QString writer = qEnvironmentVariable(writerVariable); !writer.isEmpty())
        return writeInALoop(writer);
    TestProductsFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_products_file.moc"
