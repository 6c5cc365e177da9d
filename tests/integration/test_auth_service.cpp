// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/preferences/preference_store.h"
#include "session/services/auth_service.h"
#include "support/refusing_port.h"
#include "support/stored_code.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <utility>

using namespace kiymet;

// Drives AuthService over loopback sockets against a scripted HTTP server, or a bare TCP socket
// where the reply must be malformed or absent. Each case sets the reply, runs a lookup through
// lookUp(), then compares the LookupResult, the code left in the shared preference store and, in
// places, the request the server recorded. Server and client share the test's thread, so nothing
// is answered until a wait spins the event loop. The store outlives every case, and init()
// therefore clears it and builds a new server before each data row. The metatype lets
// LookupResult::Kind be a test data column.
Q_DECLARE_METATYPE(kiymet::LookupResult::Kind)

namespace {

// What the test account service answers, and what it saw of the last request.
struct AccountServiceDouble {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body = "null";
    QByteArray redirectTo; // when set, the next request is sent there, its path appended
    // A code with no entry here gets body instead, so a test fills this in only when its lookups
    // must be told apart.
    QHash<QString, QByteArray> bodies; // by code: the body for a lookup of that code
    bool holdReplies = false; // when set, a reply waits for release() of its code

    QByteArray lastPath; // percent-encoded, as it arrived
    bool lastHadQuery = false;
    QByteArray lastContentType;
    // Counted before any branching, so a redirect that comes back to this server adds two, and
    // zero proves that nothing was sent.
    int requests = 0;

    QHttpServer server;
    quint16 port = 0;

    // No routes are registered, so the missing handler receives every path, including the "/moved"
    // ones. It captures this, so the object must stay at one address; the tests keep it behind a
    // unique_ptr or as a local.
    AccountServiceDouble()
    {
        server.setMissingHandler(
            [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                ++requests;
                // Keeping the path fully encoded preserves the difference between a slash that
                // separates segments and a "%2F" that belongs to a code.
                lastPath = request.url().path(QUrl::FullyEncoded).toLatin1();
                lastHadQuery = request.url().hasQuery();
                lastContentType = request.value("Content-Type");
                if (!redirectTo.isEmpty()) {
                    responder.writeStatusLine(QHttpServerResponder::StatusCode::Found);
                    responder.writeHeader("Location", std::exchange(redirectTo, {}) + lastPath);
                    responder.writeHeader("Content-Length", "0");
                    responder.writeBody(QByteArray());
                    return;
                }
                // Split first, decode second: "a%2Fb" stays one segment and becomes the code
                // "a/b". Decoding first would leave only "b".
                const QString code = QUrl::fromPercentEncoding(lastPath.split('/').last());
                if (holdReplies)
                    held.emplace(code, std::move(responder));
                else
                    answer(responder, bodies.value(code, body));
            });
        // Port 0 lets the system pick a free port. listen() returns the chosen port, or 0 on
        // failure, which init() checks.
        port = server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }
    qsizetype heldReplies() const { return qsizetype(held.size()); }
    // The code must already be held, or at() throws, so wait on heldReplies() first. The body is
    // looked up now, not when the request arrived.
    void release(const QString &code)
    {
        answer(held.at(code), bodies.value(code, body));
        held.erase(code);
    }

private:
    // Declared after server, so replies still held are destroyed before the server is.
    std::map<QString, QHttpServerResponder> held; // by code

    void answer(QHttpServerResponder &responder, const QByteArray &replyBody)
    {
        responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
        // An empty contentType leaves the header out altogether, which is how the "no content
        // type" row is made.
        if (!contentType.isEmpty())
            responder.writeHeader("Content-Type", contentType);
        responder.writeHeader("Content-Length", QByteArray::number(replyBody.size()));
        responder.writeBody(replyBody);
    }
};

// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry state. init() empties it before each row.
QStringList logLines;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines << message;
}

// Runs one lookup to its end and returns what it yielded.
std::optional<LookupResult> lookUp(AuthService &service, const QString &code)
{
    // The callback writes to this function's locals by reference, so it must not run after the
    // return. Destroying context on the way out is what cancels it, the behaviour that
    // destroyedCallerIsNotCalledButTheCodeIsStored() checks.
    QObject context;
    std::optional<LookupResult> result;
    int calls = 0;
    service.checkCodeWithData(code, &context, [&](const LookupResult &r) {
        result = r;
        ++calls;
    });
    // These 5 seconds are a ceiling of the helper's own, whatever time-out the service was given.
    // hostileReplyHeaders() depends on that.
    if (!QTest::qWaitFor([&] { return calls > 0; }, 5000))
        return std::nullopt;
    QCoreApplication::processEvents(); // a second call would show up here
    // No call and more than one call both come back as nullopt, so a test that checks the optional
    // also checks that the callback ran exactly once.
    return calls == 1 ? result : std::nullopt;
}

} // namespace

class TestAuthService : public QObject {
    Q_OBJECT

    std::unique_ptr<AccountServiceDouble> m_service;
    PreferenceStore m_store { std::chrono::seconds(5) };

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at separate test locations. It is set here because
        // initTestCase() runs before the first init(), which already clears the store.
        QStandardPaths::setTestModeEnabled(true);
        // Turns on the debug messages of this category, so that captureLog() receives them in
        // replies().
        QLoggingCategory::setFilterRules(QStringLiteral("kiymet.account.debug=true"));
    }

    void init()
    {
        // Without this, a code stored by one row would still be there for the next, and rows that
        // expect no stored code could fail because of their predecessor.
        m_store.clearPrefs();
        m_service = std::make_unique<AccountServiceDouble>();
        QVERIFY(m_service->port != 0);
        logLines.clear();
    }

    void cleanupTestCase() { m_store.clearPrefs(); }

    void replies_data()
    {
        // In these rows storing depends on the status alone: each 200 stores the code, even when
        // its body is refused, and no other status does.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<LookupResult::Kind>("kind");
        QTest::addColumn<bool>("codeStored");

        const auto data = LookupResult::AccountData;
        const auto nothing = LookupResult::Nothing;
        const auto unreachable = LookupResult::Unreachable;
        const auto failed = LookupResult::Failed;
        const QByteArray account = R"({"ip": "10.0.0.9", "port": "5001"})";
        // A valid account object, refused for its size alone.
        const QByteArray oversized
            = "{\"port\": \"5001\", \"pad\": \"" + QByteArray(1024 * 1024, 'x') + "\"}";

        QTest::newRow("200 object: account data") << 200 << account << data << true;
        QTest::newRow("200 null: nothing, code stored")
            << 200 << QByteArray("null") << nothing << true;
        QTest::newRow("200 array: error, code stored")
            << 200 << QByteArray("[1]") << failed << true;
        QTest::newRow("200 string: error") << 200 << QByteArray(R"("ok")") << failed << true;
        QTest::newRow("200 invalid JSON: error") << 200 << QByteArray("{\"ip\":") << failed << true;
        QTest::newRow("200 empty body: error") << 200 << QByteArray() << failed << true;
        // The NUL is added as a counted one-byte array, since a string literal would end there. A
        // parser that stopped at the NUL would see a complete account object and wrongly report
        // account data.
        QTest::newRow("200 object, a NUL byte, then garbage: error")
            << 200 << account + QByteArray(1, '\0') + "{,,garbage" << failed << true;
        // The padding alone is 1,048,576 bytes, so the key names and quotes around it push the
        // body past 1 MiB.
        QTest::newRow("200 body over 1 MiB: error") << 200 << oversized << failed << true;
        QTest::newRow("200 body of 50 MiB: error, read no further")
            << 200 << QByteArray(50 * 1024 * 1024, ' ') << failed << true;
        QTest::newRow("401 with an object: nothing") << 401 << account << nothing << false;
        QTest::newRow("404 with an object: nothing") << 404 << account << nothing << false;
        // The same body is an error under status 200; here the status settles the outcome and the
        // size does not matter.
        QTest::newRow("404 with a body over 1 MiB: still nothing")
            << 404 << oversized << nothing << false;
        // A 5xx is the service (or a gateway before it) failing, not an answer about the code.
        QTest::newRow("500: unreachable") << 500 << QByteArray("oops") << unreachable << false;
        QTest::newRow("503 with an object: unreachable") << 503 << account << unreachable << false;
        QTest::newRow("204: nothing") << 204 << QByteArray() << nothing << false;

        // Nested too deep to be built, copied or printed on the stack; each is refused before any
        // value is made. A status-200 body still stores the code.
        const auto nested = [](int depth) -> QByteArray {
            // Builds balanced brackets: a depth of 3 gives "[[[]]]".
            return QByteArray(depth, '[') + QByteArray(depth, ']');
        };
        // About 200,000 bytes of well-formed JSON, well under 1 MiB, so neither size nor syntax
        // can be the reason for the refusal, only depth.
        QTest::newRow("200 with 100,000 nested arrays (200 KB): error")
            << 200 << "{\"a\":" + nested(100000) + "}" << failed << true;
        QTest::newRow("200 body of 1 MiB of brackets: error")
            << 200 << QByteArray(1024 * 1024, '[') << failed << true;
        QTest::newRow("200 with deep nesting inside a place value: error")
            << 200 << R"({"port": "5001", "fxOnsPlace": )" + nested(5000) + "}" << failed << true;
        // The outer object is one level and the 63 arrays inside it make 64. This row keeps a
        // depth limit from being set so low that it refuses such a body.
        QTest::newRow("200 nested 64 levels deep: account data")
            << 200 << R"({"port": "5001", "fxOnsPlace": )" + nested(63) + "}" << data << true;
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(LookupResult::Kind, kind);
        QFETCH(bool, codeStored);

        m_service->status = status;
        m_service->body = body;
        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        const QString code = QStringLiteral("GİZLİ-kod-42");
        // The capturing handler is in place only around the lookup and is restored before the
        // first check. A failing QVERIFY or QCOMPARE returns at once and would otherwise leave it
        // installed for later tests.
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        const auto result = lookUp(service, code);
        qInstallMessageHandler(previous);

        QVERIFY2(result, "done was not called exactly once");
        QCOMPARE(result->kind, kind);
        if (kind == LookupResult::AccountData)
            QCOMPARE(result->data.at("port").get<std::string>(), "5001");
        if (kind == LookupResult::Unreachable) {
            QCOMPARE(result->failure, ServiceFailure::ServerError);
            QCOMPARE(result->status, status);
        }
        // An error text must be present for Failed and Unreachable and absent for the other kinds.
        // For Nothing, both sides are true.
        QCOMPARE(result->error.isEmpty(),
            kind != LookupResult::Failed && kind != LookupResult::Unreachable);
        // The code is an access secret: it may appear neither in the error text nor, as checked
        // below, in a log line.
        QVERIFY(!result->error.contains(code));
        QCOMPARE(test::storedCode(m_store).code, codeStored ? std::optional(code) : std::nullopt);
        // This is the header the request carried, not the contentType of the reply, which merely
        // has the same default value.
        QCOMPARE(m_service->lastContentType, QByteArray("application/json"));

        // Also proves that logging was captured at all; with an empty list the loop below would
        // pass without checking anything.
        QVERIFY(logLines.join(u'\n').contains(QStringLiteral("status %1").arg(status)));
        for (const QString &line : std::as_const(logLines))
            QVERIFY2(!line.contains(code), qPrintable(line));
    }

    void codeIsOnePathSegment_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("slash and question mark") << QStringLiteral("a/b?c=d");
        // The percent sign must itself be encoded, giving "x%23y%252F". Sent as it stands, "%2F"
        // would decode to a slash and the code would change.
        QTest::newRow("hash and percent") << QStringLiteral("x#y%2F");
        QTest::newRow("Turkish letters and a space") << QStringLiteral("Kıymet kod");
        // Once its slash is encoded, this is the single segment "..%2Fa.b", not a step up the
        // path, unlike the bare dots in dotSegmentCodeIsNeverSent().
        QTest::newRow("dots inside a code") << QStringLiteral("../a.b");
        QTest::newRow("empty") << QString();
    }

    void codeIsOnePathSegment()
    {
        QFETCH(QString, code);
        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        QVERIFY(lookUp(service, code));

        const QByteArray prefix = "/api/v1/Auth/checkCodeWithData/";
        QVERIFY2(m_service->lastPath.startsWith(prefix), m_service->lastPath.constData());
        const QByteArray segment = m_service->lastPath.sliced(prefix.size());
        QVERIFY2(!segment.contains('/'), segment.constData());
        QCOMPARE(QUrl::fromPercentEncoding(segment), code);
        // A question mark sent unencoded would cut the code short and turn the rest into a query.
        QVERIFY(!m_service->lastHadQuery);
    }

    // A code that is a whole dot segment would be sent as "/api/v1/Auth" itself.
    void dotSegmentCodeIsNeverSent_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("two dots") << QStringLiteral("..");
        QTest::newRow("one dot") << QStringLiteral(".");
    }

    void dotSegmentCodeIsNeverSent()
    {
        QFETCH(QString, code);
        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        const auto result = lookUp(service, code);
        QVERIFY(result);
        QCOMPARE(result->kind, LookupResult::Failed);
        // The failure must come before any network traffic, not from a reply.
        QCOMPARE(m_service->requests, 0);
        QCOMPARE(test::storedCode(m_store).code, std::nullopt);
    }

    void baseAddressGainsTheServicePath_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("baseUrl");
        QTest::newRow("host and port") << "http://127.0.0.1:8080"
                                       << "http://127.0.0.1:8080/api/v1/Auth";
        QTest::newRow("trailing slash") << "https://hesap.example/"
                                        << "https://hesap.example/api/v1/Auth";
        QTest::newRow("path prefix") << "https://example.com/kiymet/"
                                     << "https://example.com/kiymet/api/v1/Auth";
        QTest::newRow("encoded slash stays one segment") << "https://example.com/a%2Fb"
                                                         << "https://example.com/a%2Fb/api/v1/Auth";
    }

    void baseAddressGainsTheServicePath()
    {
        QFETCH(QString, setting);
        QFETCH(QString, baseUrl);
        // Only the address is examined; no lookup is made, so the hosts in the rows are never
        // contacted.
        AuthService service(QUrl(setting), std::chrono::seconds(1), m_store);
        // Compared in encoded form, because a decoded one could show "a%2Fb" as two segments and
        // hide the difference.
        QCOMPARE(QString::fromLatin1(service.baseUrl().toEncoded()), baseUrl);
    }

    // Replies no account service sends: each fails without storing the code, long before the
    // lookup's own time-out.
    void hostileReplyHeaders_data()
    {
        QTest::addColumn<QByteArray>("head"); // written once the request has arrived
        QTest::addColumn<bool>("drip"); // then one more header line every 20 ms, forever
        QTest::addColumn<LookupResult::Kind>("kind");
        QTest::addColumn<QString>("reason");

        const QByteArray status = "HTTP/1.1 200 OK\r\n";
        QByteArray manyLines;
        // Each line is a little over 100 bytes with a name of its own, so only the total, at least
        // 71,680 bytes, is unusual and no single header is.
        for (int i = 0; manyLines.size() < 70 * 1024; ++i)
            manyLines += "X-Pad-" + QByteArray::number(i) + ": " + QByteArray(100, 'x') + "\r\n";
        const QByteArray account = R"({"ip":"10.0.0.9","port":"5001"})";
        // Completes the head and adds a valid account with its true length, which leaves the size
        // of the head as the only ground for failure.
        const QByteArray end = "Content-Type: application/json\r\nContent-Length: "
            + QByteArray::number(account.size()) + "\r\n\r\n" + account;

        // A reply that never gets past its head is no answer: the dealer hears of a time-out.
        const auto unreachable = LookupResult::Unreachable;
        const auto failed = LookupResult::Failed;
        QTest::newRow("headers dripped without end")
            << status << true << unreachable << "did not end";
        QTest::newRow("70 KiB of headers, never ended")
            << status + manyLines << false << unreachable << "did not end";
        QTest::newRow("70 KiB of headers before an account")
            << status + manyLines + end << false << failed << "larger than";
        // Adding an empty QByteArray gives the expression the column's type; a bare literal would
        // be streamed as a QString.
        QTest::newRow("a status line without headers")
            << "HTTP/1.1 200 OK\r\n\r\n{}" + QByteArray() << false << failed << "empty";
    }

    void hostileReplyHeaders()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, drip);
        QFETCH(LookupResult::Kind, kind);
        QFETCH(QString, reason);
#ifdef Q_OS_WIN
        // This condition picks out one row, the 70 KiB head followed by an account: the unfinished
        // head of that size expects Unreachable, and the other Failed row is tiny.
        if (kind == LookupResult::Failed && head.size() > 64 * 1024)
            QSKIP("Under Wine the 70 KiB head does not reach Qt's HTTP client within the header "
                  "time, so this reads as a head that never ended; the limit is checked on Linux");
#endif

        // A plain TCP server, because these replies break rules that an HTTP server class would
        // keep.
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        QTimer dripTimer;
        dripTimer.setInterval(20);
        connect(&raw, &QTcpServer::newConnection, &raw, [&] {
            QTcpSocket *client = raw.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, client, [&, client] {
                if (!client->readAll().contains("\r\n\r\n"))
                    return;
                client->write(head);
                if (drip) {
                    // With client as the context, the timer stops writing to the socket once that
                    // socket is destroyed.
                    connect(&dripTimer, &QTimer::timeout, client,
                        [client] { client->write("X-Slow: x\r\n"); });
                    dripTimer.start();
                }
            });
        });

        // The lookup may take 30 seconds but lookUp() waits only 5, so a result can arrive only if
        // the reply's head is limited separately from the lookup as a whole.
        AuthService service(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(raw.serverPort())),
            std::chrono::seconds(30), m_store);
        const auto result = lookUp(service, QStringLiteral("kod"));
        QVERIFY2(result, "no result well before the lookup time-out");
        QCOMPARE(result->kind, kind);
        if (kind == LookupResult::Unreachable)
            QCOMPARE(result->failure, ServiceFailure::TimedOut);
        QVERIFY2(result->error.contains(reason), qPrintable(result->error));
        QCOMPARE(test::storedCode(m_store).code, std::nullopt);
    }

    // A redirect is followed only on the service's own scheme, host and port: elsewhere the code
    // would be sent to another server and its answer applied and stored as ours.
    void redirectsStayOnTheServiceOrigin_data()
    {
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("same origin: followed") << true;
        QTest::newRow("another port: refused") << false;
    }

    void redirectsStayOnTheServiceOrigin()
    {
        QFETCH(bool, sameOrigin);
        AccountServiceDouble elsewhere;
        // Both servers would answer with a good account, so following the redirect to the wrong
        // one would show up as account data. The two differ only in port.
        elsewhere.body = m_service->body = R"({"ip":"10.0.0.9","port":"5001"})";
        m_service->redirectTo
            = (sameOrigin ? m_service->address() : elsewhere.address()).toEncoded() + "/moved";

        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        const auto result = lookUp(service, QStringLiteral("kod"));
        QVERIFY(result);
        QCOMPARE(result->kind == LookupResult::AccountData, sameOrigin);
        // Zero in both rows; in the refused row it shows that the code never reached the other
        // port.
        QCOMPARE(elsewhere.requests, 0);
        QCOMPARE(test::storedCode(m_store).code,
            sameOrigin ? std::optional(QStringLiteral("kod")) : std::nullopt);
    }

    void bodyIsDecodedByItsCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("name"); // the bytes of the "name" string in the body
        QTest::addColumn<QString>("expected");

        // These two bytes are "ö" in UTF-8. Without a declared charset they must come out as two
        // Latin-1 characters, so the encoding is not guessed from the content.
        QTest::newRow("no charset: Latin-1")
            << QByteArray("application/json") << QByteArray("\xC3\xB6z") << "Ã¶z";
        QTest::newRow("no content type: Latin-1") << QByteArray() << QByteArray("\xF6z") << "öz";
        QTest::newRow("unknown charset: Latin-1")
            << QByteArray("application/json; charset=x-unknown-9") << QByteArray("\xFD") << "ý";
        QTest::newRow("UTF-8") << QByteArray("application/json; charset=utf-8")
                               << QByteArray("K\xC4\xB1ymet") << "Kıymet";
        // Covers three things at once: the parameter name in another case, a quoted value, and an
        // unrelated parameter ahead of it.
        QTest::newRow("quoted upper-case UTF-8 among other parameters")
            << QByteArray("application/json;q=1; Charset=\"UTF-8\"") << QByteArray("\xC5\x9F")
            << "ş";
        QTest::newRow("declared Latin-1")
            << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("\xE7") << "ç";
    }

    void bodyIsDecodedByItsCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, name);
        QFETCH(QString, expected);

        m_service->contentType = contentType;
        m_service->body = "{\"name\": \"" + name + "\"}";
        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        const auto result = lookUp(service, QStringLiteral("kod"));
        QVERIFY(result);
        QCOMPARE(result->kind, LookupResult::AccountData);
        QCOMPARE(QString::fromStdString(result->data.at("name").get<std::string>()), expected);
    }

    void bodyInUtf16IsDecoded()
    {
        m_service->contentType = "application/json; charset=utf-16le";
        const QString json = QStringLiteral(R"({"name": "Özbey"})");
        // size() counts UTF-16 units of two bytes each, so these 17 units make 34 bytes. The
        // explicit length matters because ASCII characters contain a zero byte here. The bytes are
        // in the machine's own order, which matches the declared utf-16le on a little-endian
        // machine.
        m_service->body = QByteArray(reinterpret_cast<const char *>(json.utf16()), json.size() * 2);
        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        const auto result = lookUp(service, QStringLiteral("kod"));
        QVERIFY(result);
        QCOMPARE(result->kind, LookupResult::AccountData);
        QCOMPARE(QString::fromStdString(result->data.at("name").get<std::string>()), u"Özbey");
    }

    void invalidBytesUnderDeclaredUtf8AreAnError()
    {
        m_service->contentType = "application/json; charset=utf-8";
        // The byte FF never occurs in valid UTF-8. Under the Latin-1 fallback it would be an
        // ordinary letter, so the declared charset is what makes this body an error.
        m_service->body = "{\"name\": \"\xFF\"}";
        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        const auto result = lookUp(service, QStringLiteral("kod"));
        QVERIFY(result);
        QCOMPARE(result->kind, LookupResult::Failed);
        QCOMPARE(
            test::storedCode(m_store).code, QStringLiteral("kod")); // status 200 still stores it
    }

    void unreachableServiceIsAnError()
    {
        const RefusingPort refusing;
        QVERIFY(refusing.port() != 0);
        AuthService service(refusing.address(), std::chrono::seconds(5), m_store);
        const auto result = lookUp(service, QStringLiteral("kod"));
        QVERIFY(result);
        QCOMPARE(result->kind, LookupResult::Unreachable);
        QCOMPARE(result->failure, ServiceFailure::Refused);
        QVERIFY2(result->error.contains(u"ConnectionRefused"), qPrintable(result->error));
        QCOMPARE(test::storedCode(m_store).code, std::nullopt);
    }

    void silentServiceTimesOut()
    {
        // Accepts the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const QUrl address(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));

        // Far shorter than the 5 seconds lookUp() waits, so the service's own time-out is what
        // ends the lookup.
        AuthService service(address, std::chrono::milliseconds(100), m_store);
        const auto result = lookUp(service, QStringLiteral("kod"));
        QVERIFY(result);
        QCOMPARE(result->kind, LookupResult::Unreachable);
        QCOMPARE(result->failure, ServiceFailure::TimedOut);
        QVERIFY2(result->error.contains(u"in time"), qPrintable(result->error));
        QCOMPARE(test::storedCode(m_store).code, std::nullopt);
    }

    void destroyedCallerIsNotCalledButTheCodeIsStored()
    {
        m_service->body = R"({"ip": "1.2.3.4"})";
        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        bool called = false;
        {
            // The context dies at the end of this block, before the event loop has run, so the
            // reply cannot have been delivered yet.
            QObject context;
            service.checkCodeWithData(
                QStringLiteral("sonra"), &context, [&](const LookupResult &) { called = true; });
        }
        // Waiting for the stored code shows that the reply was processed; only after that does an
        // uncalled callback mean anything.
        QTRY_COMPARE(test::storedCode(m_store).code, QStringLiteral("sonra"));
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    // Each lookup's own account data reaches its own caller, though the replies come back in
    // the reverse order of the lookups.
    void lookupsInParallelEachYieldTheirOwn()
    {
        const QStringList codes { QStringLiteral("bir"), QStringLiteral("iki"),
            QStringLiteral("üç") };
        QHash<QString, QString> ports; // code → the port its account data names
        for (const QString &code : codes) {
            // The size is read before the insertion, so the three codes get 5001, 5002 and 5003 in
            // order.
            ports.insert(code, QString::number(5001 + ports.size()));
            m_service->bodies.insert(code, "{\"port\": \"" + ports[code].toUtf8() + "\"}");
        }
        m_service->holdReplies = true;

        AuthService service(m_service->address(), std::chrono::seconds(5), m_store);
        QObject context;
        QHash<QString, QString> yielded; // code → the port its caller was given
        for (const QString &code : codes) {
            // The code is captured by value, so each callback files its result under the code it
            // was started with.
            service.checkCodeWithData(code, &context, [&yielded, code](const LookupResult &r) {
                yielded.insert(code, QString::fromStdString(r.data.value("port", std::string())));
            });
        }
        // All replies must be held before the first release, since release() needs its code to be
        // there. It also shows that no lookup waits for an earlier one to finish.
        QTRY_COMPARE(m_service->heldReplies(), codes.size());
        for (auto code = codes.crbegin(); code != codes.crend(); ++code) {
            const qsizetype before = yielded.size();
            m_service->release(*code);
            // Waiting for one more result after each release makes the replies arrive strictly as
            // "üç", "iki", "bir", instead of leaving several in flight together.
            QTRY_COMPARE(yielded.size(), before + 1);
        }
        // Results handed to the wrong callers would still number three, but the codes and ports
        // would no longer pair up.
        QCOMPARE(yielded, ports);
    }
};

// Creates a QCoreApplication, which supplies the event loop the waits need without requiring a
// display.
QTEST_GUILESS_MAIN(TestAuthService)
#include "test_auth_service.moc"
