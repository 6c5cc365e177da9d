// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLayout>
#include <QList>

namespace kiymet {

// Cells in columns of equal width, as many columns as the width gives each cell its minimum
// width, in reading order: left to right, then on further rows. The rows are balanced, so six
// cells with room for four make two rows of three, not four and two. An optional corner keeps the
// top-right corner beside the first row; every row leaves room for it, so the columns stay
// aligned. The grid's height follows its width (height for width).
class WrapGrid : public QLayout {
    Q_OBJECT

public:
    explicit WrapGrid(QWidget *parent = nullptr);
    ~WrapGrid() override;

    void addCell(QLayout *cell);
    void setCorner(QLayout *corner);
    void setSpacing(int horizontal, int vertical);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Shape {
        int columns = 1;
        int rows = 0;
    };
    // The widest cell's minimum width and the tallest cell's height.
    QSize cellSize() const;
    // The width the corner takes from every row, its spacing included.
    int cornerWidth() const;
    Shape shapeFor(int width) const;
    int heightOf(Shape shape) const;

    QList<QLayoutItem *> m_cells;
    QLayoutItem *m_corner = nullptr;
    int m_horizontalSpacing = 0;
    int m_verticalSpacing = 0;
};

} // namespace kiymet
