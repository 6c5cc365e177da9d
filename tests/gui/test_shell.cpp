// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/app_frame.h"
#include "app/shell/app_window.h"
#include "app/theme/assets.h"
#include "app/theme/text_style.h"
#include "app/widgets/info_bar.h"
#include "app/widgets/toggle_switch.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>

using namespace kiymet;

namespace {

// Ownership goes to the caller, and the tests move it straight on into a frame, so afterwards they
// reach the screen through the frame's currentScreen(). The object name is what tells one plain
// widget from another in a check.
std::unique_ptr<QWidget> screenNamed(const QString &name)
{
    auto screen = std::make_unique<QWidget>();
    screen->setObjectName(name);
    return screen;
}

// How far the page has come in: 1 once no route runs on it any more.
double opacityOf(const QWidget &page)
{
    // Direct children only, so a route nested deeper in the page does not count. A page that has
    // not faded at all also reads as 1.0, which is why a test of the fade has to see a lower value
    // first.
    const auto *route = page.findChild<FadeRoute *>(QString(), Qt::FindDirectChildrenOnly);
    return route ? route->pageOpacity() : 1.0;
}

// Centred within `slack` pixels: odd sizes round, and a platform frame may shift the client area.
bool centredIn(const QRect &inner, const QRect &outer, int slack)
{
    // Moving a rectangle off centre widens one gap and narrows the other by the same amount, so
    // the gaps differ by twice the offset. With a slack of 2, a window 2 pixels too far right has
    // gaps differing by 4, which still passes.
    const auto off = [](int nearGap, int farGap) { return qAbs(nearGap - farGap); };
    return off(inner.left() - outer.left(), outer.right() - inner.right()) <= 2 * slack
        && off(inner.top() - outer.top(), outer.bottom() - inner.bottom()) <= 2 * slack;
}

// The frame's screens, without its bars.
QList<QWidget *> screensOf(const AppFrame &frame)
{
    QList<QWidget *> screens = frame.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Whatever else sits directly in the frame counts as a screen, so a new kind of helper widget
    // placed there would upset the counts taken from this list.
    screens.removeIf([](const QWidget *child) { return qobject_cast<const InfoBarSlot *>(child); });
    return screens;
}

// Where `bar` lies in `frame`.
QRect barRect(const AppFrame &frame, const InfoBar &bar)
{
    // mapTo() needs the frame to be an ancestor of the bar. The bar's own geometry() would be
    // relative to its direct parent and could not be compared with a screen's.
    return QRect(bar.mapTo(&frame, QPoint()), bar.size());
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, so that standard paths already point to the separate test
    // locations when anything asks for them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test pairs a slot with its _data slot by name and runs it once per row, so both have to
    // be renamed together.
    void fixedTextStyle_data();
    void fixedTextStyle();
    void textStyleKeepsTheRestOfTheSurroundingFont();

    void fadeRouteReplacesAndDestroysTheOldScreen();
    void replacingDuringAFadeLeavesOnlyTheLastScreen();
    void infoBarStaysAboveAScreenThatComesIn();

    void windowComesUpRestoredSizedAndCentred_data();
    void windowComesUpRestoredSizedAndCentred();

    void infoBarsPushTheScreenDownAndCloseThemselves();
    void infoBarClosesOnItsButton();

    void toggleSwitchTogglesOnClick();

    void iconsAreRenderedForEveryScale_data();
    void iconsAreRenderedForEveryScale();
};

void TestShell::fixedTextStyle_data()
{
    // Each column's type must be the one QFETCH names for it. The colour is 64 bits wide here so
    // that a row can carry more than an ARGB value holds.
    QTest::addColumn<qint64>("colorCode");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<int>("fontWeight");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QRgb>("expectedColour");

    // 0x1FF4380B4 needs 33 bits; without the topmost one it is 0xFF4380B4, an opaque colour.
    QTest::newRow("bits above the low 32 of the colour dropped")
        << qint64(0x1FF4380B4) << 15.0 << 500 << false << QRgb(0xFF4380B4);
    QTest::newRow("translucent white")
        << qint64(0x80FFFFFF) << 15.0 << 500 << false << QRgb(0x80FFFFFF);
    QTest::newRow("size 22 underlined")
        << qint64(0xFF000000) << 22.0 << 600 << true << QRgb(0xFF000000);
}

void TestShell::fixedTextStyle()
{
    QFETCH(qint64, colorCode);
    QFETCH(double, fontSize);
    QFETCH(int, fontWeight);
    QFETCH(bool, underline);
    QFETCH(QRgb, expectedColour);

    // The namespace has to be spelled out: inside this class the plain name finds the test slot of
    // the same name, which hides the function.
    const TextStyle style = kiymet::fixedTextStyle({ .colorCode = colorCode,
        .fontSize = fontSize,
        .fontWeight = fontWeight,
        .underline = underline });
    QCOMPARE(style.color.rgba(), expectedColour);
    const QFont font = style.font();
    // A font sized in points reports a pixel size of -1, so this also checks that the style sizes
    // in pixels.
    QCOMPARE(font.pixelSize(), qRound(fontSize));
    QCOMPARE(int(font.weight()), fontWeight);
    QCOMPARE(font.underline(), underline);
}

void TestShell::textStyleKeepsTheRestOfTheSurroundingFont()
{
    QFont base;
    // Italic and letter spacing are not among the style's own settings and must survive. The
    // underline is one of them, so it is switched on here to show that the style overrides it.
    base.setItalic(true);
    base.setUnderline(true);
    base.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    const QFont font = kiymet::fixedTextStyle().font(base);
    QVERIFY(font.italic());
    QCOMPARE(font.letterSpacing(), 2.0);
    QVERIFY2(!font.underline(), "no underline asked: the decoration is off");

    QLabel label;
    kiymet::fixedTextStyle({ .colorCode = 0xFFFFFFFF, .fontSize = 22 }).applyTo(label);
    QCOMPARE(label.palette().color(QPalette::WindowText).rgba(), QRgb(0xFFFFFFFF));
    QCOMPARE(label.font().pixelSize(), 22);
}

void TestShell::fadeRouteReplacesAndDestroysTheOldScreen()
{
    AppFrame frame;
    frame.resize(600, 300);
    frame.setFirstScreen(screenNamed(QStringLiteral("old")));
    frame.show();
    // A QPointer turns null when its widget is destroyed, which is how the test observes the
    // deletion; a raw pointer would dangle.
    QPointer<QWidget> old = frame.currentScreen();
    auto *button = new QPushButton(old); // the context is any widget inside the old screen

    pushTopushReplacement(screenNamed(QStringLiteral("new")), *button);
    QPointer<QWidget> incoming = frame.currentScreen();
    QCOMPARE(incoming->objectName(), QStringLiteral("new"));
    QCOMPARE(incoming->geometry(), frame.rect());
    QVERIFY2(old, "the old screen stays beneath while the new one fades in");
    // The event loop has not run since the replacement, so the fade is still at its very start.
    // The QTRY checks below are what let it advance.
    QCOMPARE(opacityOf(*incoming), 0.0);

    QTRY_VERIFY(opacityOf(*incoming) > 0.0);
    QTRY_VERIFY2(old.isNull(), "the old screen is destroyed once the new one is in place");
    QVERIFY(incoming);
    QCOMPARE(opacityOf(*incoming), 1.0);
    QCOMPARE(screensOf(frame).size(), 1);
    // The incoming screen was created without children, so any widget found in it would come from
    // the fade. This is retried because the clean-up may follow the last step of the fade.
    QTRY_VERIFY2(incoming->findChildren<QWidget *>().isEmpty(), "the fade leaves nothing behind");
}

void TestShell::replacingDuringAFadeLeavesOnlyTheLastScreen()
{
    AppFrame frame;
    frame.resize(600, 300);
    frame.setFirstScreen(screenNamed(QStringLiteral("a")));
    frame.show();
    QPointer<QWidget> a = frame.currentScreen();
    pushTopushReplacement(screenNamed(QStringLiteral("b")), *a);
    QPointer<QWidget> b = frame.currentScreen();
    // Called without returning to the event loop, so b is still fully transparent and a still lies
    // beneath it. Both have to go.
    pushTopushReplacement(screenNamed(QStringLiteral("c")), *b);
    QPointer<QWidget> c = frame.currentScreen();

    QTRY_VERIFY(a.isNull() && b.isNull());
    QVERIFY(c);
    QCOMPARE(screensOf(frame), QList<QWidget *> { c.data() });
}

void TestShell::infoBarStaysAboveAScreenThatComesIn()
{
    AppFrame frame;
    frame.resize(800, 400);
    frame.setFirstScreen(screenNamed(QStringLiteral("old")));
    frame.show();
    // A minute is far longer than the retried checks wait, so the bar cannot time out during the
    // test and a missing bar means the replacement took it away.
    QPointer<InfoBar> bar = InfoBar::showWarning(*frame.currentScreen(), QStringLiteral("Başlık"),
        QStringLiteral("https://example.test"), std::chrono::minutes(1));
    pushTopushReplacement(screenNamed(QStringLiteral("new")), *frame.currentScreen());
    QTRY_COMPARE(opacityOf(*frame.currentScreen()), 1.0);

    QVERIFY(bar);
    QVERIFY(frame.isAncestorOf(bar));
    QTRY_VERIFY2(frame.currentScreen()->geometry().top() > barRect(frame, *bar).bottom(),
        "the new screen lies below the info bar");
}

void TestShell::windowComesUpRestoredSizedAndCentred_data()
{
    QTest::addColumn<Qt::WindowState>("leftBy");
    QTest::newRow("normal") << Qt::WindowNoState;
    QTest::newRow("maximised") << Qt::WindowMaximized;
    QTest::newRow("minimised") << Qt::WindowMinimized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

void TestShell::windowComesUpRestoredSizedAndCentred()
{
    QFETCH(Qt::WindowState, leftBy);
    AppFrame window;
    // Deliberately not the expected size, so that the size check below proves that showing the
    // window resized it.
    window.resize(300, 200);
    window.setWindowState(leftBy);

    showApplicationWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The mask leaves out the active flag, which depends on whether the window system gave the
    // window the focus.
    QCOMPARE(
        window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen),
        Qt::WindowStates());
    QCOMPARE(window.size(), QSize(1200, 422));
    QVERIFY2(centredIn(window.geometry(), window.screen()->availableGeometry(), 2),
        qPrintable(QStringLiteral("window at %1,%2")
                       .arg(window.geometry().x())
                       .arg(window.geometry().y())));
}

// A bar takes its room at the top, over the whole width, and pushes the screen down, one bar
// under the other; the screen gets its room back when they have closed.
void TestShell::infoBarsPushTheScreenDownAndCloseThemselves()
{
    AppFrame frame;
    frame.resize(683, 400);
    frame.setFirstScreen(screenNamed(QStringLiteral("screen")));
    frame.show();
    QWidget *screen = frame.currentScreen();
    QPointer<InfoBar> first = InfoBar::showWarning(*screen, QStringLiteral("Başlık"),
        QStringLiteral("Dosya kiymet-gun.json.2027-01-05T09-30-00 adıyla kenara alındı; "
                       "varsayılan ürünler kullanılıyor."),
        std::chrono::milliseconds(50));
    QPointer<InfoBar> second = InfoBar::showWarning(
        *screen, QStringLiteral("İkinci"), QString(), std::chrono::minutes(1));
    QVERIFY(first->isVisible() && second->isVisible());
    QCOMPARE(first->title(), QStringLiteral("Başlık"));
    QTRY_VERIFY(screen->geometry().top() > barRect(frame, *second).bottom());
    QVERIFY(barRect(frame, *first).bottom() < barRect(frame, *second).top());
    QVERIFY2(barRect(frame, *first).right() < frame.width(), "a long text wraps in the window");
    // The screen gives up height at the top and keeps its bottom edge, so it shrinks instead of
    // sliding out of the frame.
    QCOMPARE(screen->geometry().bottom(), frame.rect().bottom());
    frame.resize(900, 500);
    QTRY_VERIFY2(
        screen->geometry().top() > barRect(frame, *second).bottom() && screen->width() == 900,
        "the bars and the screen follow the window");

    QSignalSpy closed(first.data(), &InfoBar::closed);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(closed.size(), 1);
    // This bar was given a minute, so it has to be closed by hand before the screen can get the
    // whole frame back.
    second->close();
    QTRY_COMPARE(screen->geometry(), frame.rect());
}

void TestShell::infoBarClosesOnItsButton()
{
    // A plain widget instead of an AppFrame: a bar can be shown and closed there too.
    QWidget window;
    window.resize(800, 400);
    window.show();
    QPointer<InfoBar> bar = InfoBar::showWarning(
        window, QStringLiteral("Başlık"), QString(), std::chrono::minutes(1));
    // Looked up by object name and base class, so the concrete button type may change but the name
    // may not.
    auto *close = bar->findChild<QAbstractButton *>(QStringLiteral("infoBarClose"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(bar.isNull());
}

void TestShell::toggleSwitchTogglesOnClick()
{
    ToggleSwitch toggle(QStringLiteral("Manuel"));
    toggle.show();
    QCOMPARE(toggle.accessibleName(), QStringLiteral("Manuel"));
    QVERIFY(!toggle.isChecked());

    QSignalSpy toggled(&toggle, &ToggleSwitch::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(!toggle.isChecked());
    // A change made from code must emit the signal as a click does: the clicks give true and
    // false, and this call gives the third emission, true.
    toggle.setChecked(true);
    QCOMPARE(toggled.size(), 3);
    QCOMPARE(toggled.at(0).value(0).toBool(), true);
    QCOMPARE(toggled.at(1).value(0).toBool(), false);
    QCOMPARE(toggled.at(2).value(0).toBool(), true);
}

void TestShell::iconsAreRenderedForEveryScale_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("logicalSize");

    // Every icon the screens draw, at each size they draw it at.
    const std::pair<const char *, int> drawn[] = { { "add", 16 }, { "bell", 16 },
        { "bell-lit", 14 }, { "bell-lit", 16 }, { "buy", 16 }, { "sell", 16 }, { "check", 14 },
        { "chevron", 14 }, { "chevron-dark", 14 }, { "close", 16 }, { "customer-board", 16 },
        { "mini-window", 16 }, { "refresh", 20 }, { "suspicious", 14 }, { "warning", 16 } };
    // The size is part of the row name because an icon can be listed more than once, as bell-lit
    // is at 14 and 16.
    for (const auto &[name, size] : drawn)
        QTest::addRow("%s at %d px", name, size) << QString::fromLatin1(name) << size;
}

void TestShell::iconsAreRenderedForEveryScale()
{
    QFETCH(QString, name);
    QFETCH(int, logicalSize);

    const QList<QSize> rendered = assetIcon(name).availableSizes();
    for (const qreal scale : { 1.0, 1.25, 1.5, 2.0, 2.5, 3.0 }) {
        // QSize rounds after scaling: 14 at 1.25 is 17.5, which becomes 18 device pixels.
        const QSize device = QSize(logicalSize, logicalSize) * scale;
        // Rendered for this scale, so a screen at it is never drawn from scaled pixels.
        QVERIFY2(
            rendered.contains(device), qPrintable(QStringLiteral("%1 at %2").arg(name).arg(scale)));
        const QPixmap pixmap = assetPixmap(name, logicalSize, scale);
        QCOMPARE(pixmap.size(), device);
        // The pixmap's ratio has to absorb that rounding: 18 device pixels must read as 14,
        // whereas dividing by 1.25 would give 14.4.
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(logicalSize, logicalSize));
        // Something was drawn: an SVG the renderer could not read leaves a clear square.
        const QImage pixels = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // One pixel that is not fully transparent is enough, and both loops stop at it.
        bool drawn = false;
        for (int y = 0; y < pixels.height() && !drawn; ++y)
            for (int x = 0; x < pixels.width() && !drawn; ++x)
                drawn = qAlpha(pixels.pixel(x, y)) > 0;
        QVERIFY(drawn);
    }
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output is included at the end, once
// the class is complete.
QTEST_MAIN(TestShell)
#include "test_shell.moc"
