// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <memory>

class QVariantAnimation;

namespace kiymet {

class ProgressSpinner;

// Hosts a screen with a progress overlay above it: a circular accent spinner on a modal barrier
// that blocks input to the screen. Hidden until the screen asks for it.
class ProgressHost : public QWidget {
    Q_OBJECT

public:
    explicit ProgressHost(std::unique_ptr<QWidget> page, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }
    void showProgress();
    void hideProgress();
    bool progressShown() const;

    // The host around `widget`, or nullptr when it is not inside one.
    static ProgressHost *of(const QWidget *widget);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_page;
    QWidget *m_barrier;
    ProgressSpinner *m_spinner;
};

// The spinner of the overlay: an accent arc, 5 px stroke, turning while visible.
class ProgressSpinner : public QWidget {
    Q_OBJECT

public:
    explicit ProgressSpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 40, 40 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_turn;
    double m_angle = 0;
};

} // namespace kiymet
