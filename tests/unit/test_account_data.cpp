// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/services/account_data.h"
#include "core/view_models/main_view_model.h"

#include <QStandardPaths>
#include <QTest>

using namespace kiymet;
using json = nlohmann::json;

// Applies edited JSON account replies to a MainViewModel and checks which fields change and at
// which key applyAccountData stops; jsonTextForm, which turns a JSON value into text, has a table
// of its own. A row starts from completeAccount, and the text fields start from a marker, so
// changes() can list what was written. Keys are applied in a fixed order and a refusal undoes
// nothing, so the expected list is usually a leading part of completeChanges. That list and the
// calls in changes() must keep the same order. The metatype declaration lets a test column hold an
// AccountIdForm.
Q_DECLARE_METATYPE(kiymet::AccountIdForm)

namespace {

// Every key present with a value that differs from the settings' initial state.
const char *const completeAccount = R"({
    "ip": "10.1.2.3", "port": "5000", "isFX": true, "isTickdata": true, "isCustom": true,
    "fxUsdTryPlace": "USDTRY.F", "fxGauUsdPlace": "XAUUSD", "fxGauTryPlace": "GAUTRY",
    "fxOnsPlace": "ONS", "fxAccountId": "hesap-7", "fxAccountPassword": "gizli",
    "tickDataIsRona": true, "tickDataIsHarem": true, "tickDataIsSaglamoglu": true,
    "tickDataIsAhlatci": true, "tickDataIsNadir": true, "tickDataIsIdeal": true,
    "tickDataIsOzbey": true, "unknownKey": [1, 2]
})";

// What the complete account changes, in the order the keys are applied.
const QStringList completeChanges {
    "ip=10.1.2.3",
    "port=5000",
    "isFX=true",
    "isTickdata=true",
    "fxUsdTryPlace=USDTRY.F",
    "fxGauUsdPlace=XAUUSD",
    "fxGauTryPlace=GAUTRY",
    "fxOnsPlace=ONS",
    "fxAccountId=hesap-7",
    "fxAccountPassword=gizli",
    "tickDataIsHarem=true",
    "tickDataIsNadir=true",
    "tickDataIsIdeal=true",
    "tickDataIsOzbey=true",
};

// A text field still equal to this counts as untouched, so no row may use it as a value. It is not
// empty because some rows apply empty texts, which must show up as a change.
const QString before = QStringLiteral("önceki");

// Sets only the texts. The flags keep their initial state, because changes() recognises a set flag
// by its being true.
void fillBefore(MainViewModel &settings)
{
    // These must be the same eight fields that changes() reads as text. One left out here would
    // keep its initial text and be listed as changed though no key had been applied.
    for (TextHolder *holder : { &settings.ip, &settings.port, &settings.fxAccountId,
             &settings.fxAccountPassword, &settings.fxUsdTryPlace, &settings.fxGauUsdPlace,
             &settings.fxGauTryPlace, &settings.fxOnsPlace })
        holder->setText(before);
}

// The fields that no longer hold their earlier value, as "field=value", in key order.
QStringList changes(const MainViewModel &settings)
{
    QStringList result;
    // An applied empty text differs from the marker and is listed as "ip=", with nothing after the
    // sign.
    const auto text = [&](const char *name, const TextHolder &holder) {
        if (holder.text() != before)
            result << QLatin1String(name) + u'=' + holder.text();
    };
    // A flag has no marker value, so one that was cleared and one that was never set are both
    // simply absent. Rows with afterComplete set the flags first, and there absence proves the
    // clearing.
    const auto flag = [&](const char *name, bool value) {
        if (value)
            result << QLatin1String(name) + QStringLiteral("=true");
    };
    text("ip", settings.ip);
    text("port", settings.port);
    flag("isFX", settings.isFX);
    flag("isTickdata", settings.isTickdata);
    text("fxUsdTryPlace", settings.fxUsdTryPlace);
    text("fxGauUsdPlace", settings.fxGauUsdPlace);
    text("fxGauTryPlace", settings.fxGauTryPlace);
    text("fxOnsPlace", settings.fxOnsPlace);
    text("fxAccountId", settings.fxAccountId);
    text("fxAccountPassword", settings.fxAccountPassword);
    // isCustom, tickDataIsRona, tickDataIsSaglamoglu and tickDataIsAhlatci have no entry in this
    // list. Rows that spoil isCustom or tickDataIsRona show that such a key can still stop the
    // run.
    flag("tickDataIsHarem", settings.tickDataIsHarem);
    flag("tickDataIsNadir", settings.tickDataIsNadir);
    flag("tickDataIsIdeal", settings.tickDataIsIdeal);
    flag("tickDataIsOzbey", settings.tickDataIsOzbey);
    return result;
}

// The complete changes with some entries replaced ("key=value") and the rest cut after `last`.
QStringList completeWith(const QStringList &replaced, const QString &last = {})
{
    QStringList result;
    for (const QString &change : completeChanges) {
        // The key is the text before the first '=', so a value may itself contain that sign.
        const QString key = change.section(u'=', 0, 0);
        // Matches by key alone: "fxOnsPlace=null" takes the place of "fxOnsPlace=ONS" at the same
        // position. A replacement whose key is not in completeChanges is silently dropped, so a
        // misspelt one shows up as a failing row.
        const auto replacement = std::find_if(replaced.begin(), replaced.end(),
            [&](auto &r) { return r.section(u'=', 0, 0) == key; });
        result << (replacement != replaced.end() ? *replacement : change);
        // Tested after the entry is added, so `last` itself is included: completeWith({}, "port")
        // gives the ip and port entries. The default matches no key and leaves the list whole.
        if (key == last)
            break;
    }
    return result;
}

} // namespace

// Qt Test runs a slot once for each row of the function with the same name plus "_data". The slots
// create fresh settings on every run, so no row depends on an earlier one.
class TestAccountData : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test function, so QStandardPaths already points to its separate test
    // locations when the first MainViewModel is built, not to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void applyAccountData_data()
    {
        QTest::addColumn<QByteArray>("patch"); // keys set over the complete account
        QTest::addColumn<QStringList>("removed"); // keys taken out of it
        QTest::addColumn<AccountIdForm>("form");
        QTest::addColumn<QString>("stoppedAt"); // "" when every key applied
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("afterComplete"); // the complete account applied to them first

        // The forms part ways at the account id and password. TextForm takes a number by its
        // digits and a missing id as "null", while StringOnly stops at either.
        const auto text = AccountIdForm::TextForm;
        const auto string = AccountIdForm::StringOnly;

        QTest::newRow("complete, user check")
            << QByteArray("{}") << QStringList() << text << QString() << completeChanges << false;
        QTest::newRow("complete, login page")
            << QByteArray("{}") << QStringList() << string << QString() << completeChanges << false;
        // The port must be a JSON string. It gets no conversion to text, unlike the place codes
        // further down.
        QTest::newRow("port as a number stops at port with ip already set")
            << QByteArray(R"({"port": 5000})") << QStringList() << text << "port"
            << QStringList { "ip=10.1.2.3" } << false;
        QTest::newRow("ip missing changes nothing")
            << QByteArray("{}") << QStringList { "ip" } << text << "ip" << QStringList() << false;
        QTest::newRow("isFX missing keeps ip and port")
            << QByteArray("{}") << QStringList { "isFX" } << text << "isFX"
            << completeWith({}, "port") << false;
        // isCustom is checked between isTickdata and the first place code. It has no entry of its
        // own, so the expected list ends at isTickdata.
        QTest::newRow("validated-only isCustom as text stops there")
            << QByteArray(R"({"isCustom": "true"})") << QStringList() << text << "isCustom"
            << completeWith({}, "isTickdata") << false;
        QTest::newRow("boolean given as 1 is refused")
            << QByteArray(R"({"isTickdata": 1})") << QStringList() << text << "isTickdata"
            << completeWith({}, "isFX") << false;
        // A missing place code does not stop the run: the field receives the text "null", and the
        // keys after it are still applied.
        QTest::newRow("fxOnsPlace missing reads as null and goes on")
            << QByteArray("{}") << QStringList { "fxOnsPlace" } << string << QString()
            << completeWith({ "fxOnsPlace=null" }) << false;
        QTest::newRow("place codes of any JSON type take their text form")
            << QByteArray(R"({"fxUsdTryPlace": 12, "fxGauUsdPlace": 2750.0, )"
                          R"("fxGauTryPlace": false, "fxOnsPlace": null})")
            << QStringList() << string << QString()
            << completeWith({ "fxUsdTryPlace=12", "fxGauUsdPlace=2750.0", "fxGauTryPlace=false",
                   "fxOnsPlace=null" })
            << false;
        QTest::newRow("number account id, user check: its digits")
            << QByteArray(R"({"fxAccountId": 12345, "fxAccountPassword": 987.5})") << QStringList()
            << text << QString() << completeWith({ "fxAccountId=12345", "fxAccountPassword=987.5" })
            << false;
        // The id comes after the four place codes, so they are already written when the run stops.
        // The same number under TextForm passes in the row above.
        QTest::newRow("number account id, login page: stops there, places applied")
            << QByteArray(R"({"fxAccountId": 12345})") << QStringList() << string << "fxAccountId"
            << completeWith({}, "fxOnsPlace") << false;
        QTest::newRow("number password, login page: account id applied")
            << QByteArray(R"({"fxAccountPassword": 987})") << QStringList() << string
            << "fxAccountPassword" << completeWith({}, "fxAccountId") << false;
        QTest::newRow("account id missing, user check: null")
            << QByteArray("{}") << QStringList { "fxAccountId" } << text << QString()
            << completeWith({ "fxAccountId=null" }) << false;
        QTest::newRow("account id missing, login page: stops there")
            << QByteArray("{}") << QStringList { "fxAccountId" } << string << "fxAccountId"
            << completeWith({}, "fxOnsPlace") << false;
        // tickDataIsRona is checked straight after the password and before tickDataIsHarem, so all
        // texts are applied but none of the four source flags.
        QTest::newRow("validated-only flag as null stops after the password")
            << QByteArray(R"({"tickDataIsRona": null})") << QStringList() << text
            << "tickDataIsRona" << completeWith({}, "fxAccountPassword") << false;
        // Thirteen of the fourteen entries remain; a refusal at the very end rolls nothing back.
        QTest::newRow("last key missing keeps all before it")
            << QByteArray("{}") << QStringList { "tickDataIsOzbey" } << text << "tickDataIsOzbey"
            << completeWith({}, "tickDataIsIdeal") << false;
        QTest::newRow("texts are taken unchanged, Turkish letters included")
            << QByteArray(R"({"ip": "sunucu.kıymet", "fxAccountId": "Özbey-ş_7"})") << QStringList()
            << string << QString() << completeWith({ "ip=sunucu.kıymet", "fxAccountId=Özbey-ş_7" })
            << false;
        // Empty texts pass the address, port and id checks, so the port range applies only to a
        // port that is given.
        QTest::newRow("a tick-data account leaves address and id empty")
            << QByteArray(R"({"ip": "", "port": "", "fxAccountId": ""})") << QStringList() << string
            << QString() << completeWith({ "ip=", "port=", "fxAccountId=" }) << false;
        QTest::newRow("IPv6 address, highest port, 64-letter id")
            << QByteArray("{\"ip\": \"::1\", \"port\": \"65535\", \"fxAccountId\": \""
                   + QByteArray(64, 'a') + "\"}")
            << QStringList() << text << QString()
            << completeWith({ "ip=::1", "port=65535", "fxAccountId=" + QString(64, u'a') })
            << false;

        // An earlier reply's flags, kept in the same settings: a false flag clears them, and a
        // stop leaves those after it as they were.
        QStringList withoutFlags = completeChanges;
        // Leaves the eight text entries, since all six flags in completeChanges are written as
        // "=true" and the patch sets each of them to false.
        withoutFlags.removeIf([](const QString &change) { return change.endsWith(u"=true"); });
        QStringList withoutIsFx = completeChanges;
        withoutIsFx.removeOne(QStringLiteral("isFX=true"));
        QTest::newRow("false flags clear what an earlier reply set")
            << QByteArray(R"({"isFX": false, "isTickdata": false, "tickDataIsHarem": false, )"
                          R"("tickDataIsNadir": false, "tickDataIsIdeal": false, )"
                          R"("tickDataIsOzbey": false})")
            << QStringList() << text << QString() << withoutFlags << true;
        // isFX is applied as false before the run stops at the missing isTickdata. The flags from
        // isTickdata on stay true from the first pass, so only the isFX entry is gone.
        QTest::newRow("a stop keeps the earlier flags after it")
            << QByteArray(R"({"isFX": false})") << QStringList { "isTickdata" } << string
            << "isTickdata" << withoutIsFx << true;
    }

    // A text that would reach a socket address or the FX ping's bytes is refused like a value of
    // the wrong type: the service must not decide what Kıymet sends, or where.
    void unsafeTextsStopAtTheirKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // JSON
        QTest::addColumn<AccountIdForm>("form");

        const auto text = AccountIdForm::TextForm;
        const auto string = AccountIdForm::StringOnly;
        // In a raw string the backslashes reach the JSON parser, which turns \r\n into real line
        // breaks. The checked id therefore holds control characters, not the letters r and n.
        const QByteArray injection = R"("1>\r\nSET pwned 1\r\nQUIT\r\n<{1}")";
        QTest::newRow("ip with a line break") << "ip" << QByteArray(R"("h\r\nX: 1")") << string;
        QTest::newRow("ip with spaces") << "ip" << QByteArray(R"(" sunucu ")") << string;
        QTest::newRow("ip with a port") << "ip" << QByteArray(R"("10.0.0.1:80")") << string;
        QTest::newRow("ip with angle brackets") << "ip" << QByteArray(R"("a<b>")") << string;
        QTest::newRow("port zero") << "port" << QByteArray(R"("0")") << string;
        QTest::newRow("port above 65535") << "port" << QByteArray(R"("65536")") << string;
        // This row and the next two all stand for 5000, which is in range. They are refused for
        // how they are written, so checking the number alone would not be enough.
        QTest::newRow("port with a sign") << "port" << QByteArray(R"("+5000")") << string;
        QTest::newRow("port with a space") << "port" << QByteArray(R"(" 5000")") << string;
        QTest::newRow("port of many digits") << "port" << QByteArray(R"("0000005000")") << string;
        QTest::newRow("id that writes commands, user check") << "fxAccountId" << injection << text;
        QTest::newRow("id that writes commands, login page")
            << "fxAccountId" << injection << string;
        QTest::newRow("id with a field bar") << "fxAccountId" << QByteArray(R"("a|M|b")") << string;
        QTest::newRow("id with a space") << "fxAccountId" << QByteArray(R"("a b")") << string;
        QTest::newRow("id of 65 letters") << "fxAccountId"
                                          << "\"" + QByteArray(65, 'a') + "\"" << string;
        // TextForm accepts a number as the id but not just any JSON value: an object is refused.
        QTest::newRow("id as an object, user check")
            << "fxAccountId" << QByteArray(R"({"a": 1})") << text;
    }

    void unsafeTextsStopAtTheirKey()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(AccountIdForm, form);

        json data = json::parse(completeAccount);
        // Overwrites one key of an otherwise acceptable account, so the key returned can only be
        // the one under test.
        data[key.toStdString()] = json::parse(value.toStdString());
        MainViewModel settings;
        fillBefore(settings);
        QCOMPARE(kiymet::applyAccountData(data, settings, form), std::optional(key));
        // The keys before it are applied; it and those after it are not.
        const auto refused = std::find_if(completeChanges.begin(), completeChanges.end(),
            [&](const QString &change) { return change.startsWith(key + u'='); });
        // The position of the refused key is also the number of entries before it: 0 for ip, 1 for
        // port and 8 for fxAccountId, which leaves the two address entries, two flags and four
        // place codes.
        QCOMPARE(changes(settings), completeChanges.first(refused - completeChanges.begin()));
    }

    // This slot has the name of the function it tests, so the calls inside need the kiymet::
    // prefix; without it the name would mean the slot.
    void applyAccountData()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, removed);
        QFETCH(AccountIdForm, form);
        QFETCH(QString, stoppedAt);
        QFETCH(QStringList, expected);
        QFETCH(bool, afterComplete);

        json data = json::parse(completeAccount);
        // Replaces or adds top-level keys and keeps the others. Removal comes afterwards, so a key
        // both patched and removed ends up missing.
        data.update(json::parse(patch.toStdString()));
        for (const QString &key : removed)
            data.erase(key.toStdString());

        MainViewModel settings;
        fillBefore(settings);
        // The same settings go through both passes without being refilled. That is what lets a row
        // tell a flag the second reply cleared from one it never reached.
        if (afterComplete)
            QCOMPARE(kiymet::applyAccountData(json::parse(completeAccount), settings, form),
                std::nullopt);
        // A run that applied every key returns no value, which becomes an empty string here to
        // match an empty stoppedAt.
        QCOMPARE(kiymet::applyAccountData(data, settings, form).value_or(QString()), stoppedAt);
        QCOMPARE(changes(settings), expected);
    }

    void dataOtherThanAnObjectStopsAtTheFirstKey()
    {
        MainViewModel settings;
        fillBefore(settings);
        // One settings object serves all three texts because none of them may change it; the
        // comparison after the loop covers them together. The JSON string "ip" must not be taken
        // for the key of that name.
        for (const char *text : { "[]", "null", R"("ip")" }) {
            QCOMPARE(kiymet::applyAccountData(json::parse(text), settings, AccountIdForm::TextForm),
                QStringLiteral("ip"));
        }
        QCOMPARE(changes(settings), QStringList());
    }

    void jsonTextForm_data()
    {
        QTest::addColumn<QByteArray>("jsonText");
        QTest::addColumn<QString>("expected");

        QTest::newRow("string unchanged") << QByteArray(R"("AB ş/1")") << "AB ş/1";
        QTest::newRow("empty string") << QByteArray(R"("")") << "";
        QTest::newRow("integer") << QByteArray("42") << "42";
        QTest::newRow("negative integer") << QByteArray("-7") << "-7";
        // This is the largest unsigned 64-bit integer. Passing it through a signed integer or a
        // double would change its digits.
        QTest::newRow("integer beyond 63 bits")
            << QByteArray("18446744073709551615") << "18446744073709551615";
        // The JSON type decides, not the value: 42 is an integer and stays bare, while 2750.0 is a
        // real and keeps its ".0".
        QTest::newRow("whole real keeps one decimal") << QByteArray("2750.0") << "2750.0";
        // The text is made from the parsed value, so the way the number was written is lost: 1.0E2
        // comes out as 100.0.
        QTest::newRow("real written with an exponent") << QByteArray("1.0E2") << "100.0";
        QTest::newRow("real shortest form") << QByteArray("0.1") << "0.1";
        QTest::newRow("real with many digits") << QByteArray("34.12345678901") << "34.12345678901";
        QTest::newRow("large real in exponent form") << QByteArray("1e21") << "1e+21";
        // The exponent is not padded with a zero: 1e-7, not 1e-07. A positive one carries its plus
        // sign, as in the row above.
        QTest::newRow("small real in exponent form") << QByteArray("1e-7") << "1e-7";
        QTest::newRow("negative zero") << QByteArray("-0.0") << "-0.0";
        QTest::newRow("true") << QByteArray("true") << "true";
        QTest::newRow("false") << QByteArray("false") << "false";
        QTest::newRow("null") << QByteArray("null") << "null";
        QTest::newRow("object as compact JSON")
            << QByteArray(R"({"a": 1, "b": "ç"})") << R"({"a":1,"b":"ç"})";
        QTest::newRow("array as compact JSON") << QByteArray("[1, 2.5, null]") << "[1,2.5,null]";
    }

    void jsonTextForm()
    {
        QFETCH(QByteArray, jsonText);
        QFETCH(QString, expected);
        QCOMPARE(kiymet::jsonTextForm(json::parse(jsonText.toStdString())), expected);
    }
};

// Creates a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestAccountData)
#include "test_account_data.moc"
