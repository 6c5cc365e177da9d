// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace kiymet {

class InfoBarSlot;

// The application frame: the navigation stack of the one window. It holds exactly one screen
// once every transition has finished; screens fill it below its info bars, which stay while
// screens change beneath them.
class AppFrame : public QWidget {
    Q_OBJECT

public:
    explicit AppFrame(QWidget *parent = nullptr);

    // The first screen, shown without a transition.
    void setFirstScreen(std::unique_ptr<QWidget> screen);
    // Lays `screen` over the current one through a FadeRoute; the screens below it are destroyed
    // when its fade has finished.
    void replace(std::unique_ptr<QWidget> screen);

    // The screen on top (the one fading in while a transition runs).
    QWidget *currentScreen() const { return m_screens.isEmpty() ? nullptr : m_screens.last(); }
    // The frame that `widget` is shown in, or nullptr.
    static AppFrame *of(const QWidget *widget);

protected:
    // The window is never smaller than the screen on top allows (its minimum size hint), so that
    // its layout never has to cut or overlap anything.
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bars at the top, as high as they need; the screens in the rest.
    void placeScreens();
    // Where the screens lie.
    QRect screenRect() const;
    void dropScreensBelow(QWidget *screen);

    InfoBarSlot *m_bars;
    QList<QPointer<QWidget>> m_screens; // bottom to top
};

// The transition of a screen change: the page's opacity follows the route animation from 0 to 1
// over the screen it replaces. Screens often carry graphics effects of their own, which Qt does
// not nest, so the page is drawn opaque under a still picture of the replaced screen that fades
// out: the same blend, without an effect on the page. The route belongs to the page and removes
// itself when the fade has finished.
class FadeRoute : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds transitionDuration { 300 };

    // `covered` is the screen beneath, or nullptr.
    FadeRoute(QWidget &page, QWidget *covered);
    void start();
    double pageOpacity() const { return m_pageOpacity; }

signals:
    void finished(); // the page is fully in place

private:
    QPointer<QWidget> m_cover; // a child of the page, released when the fade has finished
    QVariantAnimation m_animation;
    double m_pageOpacity = 0.0;
};

// Replaces the screen that `context` belongs to with `page` through a FadeRoute. Does not wait
// for the transition; the old screen is destroyed once the new one is in place, so there is no
// way back.
void pushTopushReplacement(std::unique_ptr<QWidget> page, const QWidget &context);

// The login page as it is shown. It never asks for a progress overlay, so there is none to wrap
// it in: the page comes back as it is.
std::unique_ptr<QWidget> customProgressHUD(std::unique_ptr<QWidget> page);

} // namespace kiymet
