// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/wrap_grid.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace kiymet {

// Places cells in a balanced grid, with every size drawn from the same few calculations. cellSize
// gives the common cell, shapeFor turns a width into columns and rows, and heightOf turns those
// into a height. heightForWidth and setGeometry both go through shapeFor, so the height asked for
// matches the rows placed. The corner counts as the item after the last cell.
WrapGrid::WrapGrid(QWidget *parent)
    : QLayout(parent)
{
}

WrapGrid::~WrapGrid()
{
    // Once the cells are gone, index 0 is the corner, so the same loop deletes it.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapGrid::addCell(QLayout *cell)
{
    // addItem only stores the pointer; this call makes the grid the parent of the cell's layout.
    addChildLayout(cell);
    addItem(cell);
}

void WrapGrid::setCorner(QLayout *corner)
{
    delete m_corner;
    addChildLayout(corner);
    m_corner = corner;
    invalidate();
}

void WrapGrid::setSpacing(int horizontal, int vertical)
{
    m_horizontalSpacing = horizontal;
    m_verticalSpacing = vertical;
    invalidate();
}

void WrapGrid::addItem(QLayoutItem *item)
{
    m_cells.append(item);
    invalidate();
}

int WrapGrid::count() const
{
    return int(m_cells.size()) + (m_corner ? 1 : 0);
}

QLayoutItem *WrapGrid::itemAt(int index) const
{
    if (index >= 0 && index < m_cells.size())
        return m_cells[index];
    // Without a corner this is nullptr as well, which is how Qt's walk over the items learns that
    // it has reached the end.
    return index == m_cells.size() ? m_corner : nullptr;
}

QLayoutItem *WrapGrid::takeAt(int index)
{
    QLayoutItem *taken = nullptr;
    if (index >= 0 && index < m_cells.size())
        taken = m_cells.takeAt(index);
    else if (index == m_cells.size())
        taken = std::exchange(m_corner, nullptr);
    if (taken)
        invalidate();
    return taken;
}

QSize WrapGrid::cellSize() const
{
    QSize size;
    for (const QLayoutItem *cell : m_cells) {
        // The width is the minimum, as columns stretch from there, but the height is the hint, as
        // rows are never stretched.
        size.setWidth(std::max(size.width(), cell->minimumSize().width()));
        size.setHeight(std::max(size.height(), cell->sizeHint().height()));
    }
    return size;
}

int WrapGrid::cornerWidth() const
{
    if (!m_corner || m_corner->isEmpty())
        return 0;
    return m_corner->sizeHint().width() + m_horizontalSpacing;
}

WrapGrid::Shape WrapGrid::shapeFor(int width) const
{
    const int cells = int(m_cells.size());
    if (cells == 0)
        return {};
    const QMargins margins = contentsMargins();
    const int room = width - margins.left() - margins.right() - cornerWidth();
    // n columns have n - 1 gaps, so one gap is added to the room before dividing. Five cells 100
    // wide with gaps of 10 in a room of 450: 460 / 110 fits 4, which needs 2 rows, and 2 rows need
    // only 3 columns.
    const int fit = (room + m_horizontalSpacing) / (cellSize().width() + m_horizontalSpacing);
    // A width too narrow for one cell still gets one column, so the divisions below never meet a
    // zero.
    const int columns = std::clamp(fit, 1, cells);
    const int rows = (cells + columns - 1) / columns;
    // Balanced: the fewest columns that still need no more rows.
    return { (cells + rows - 1) / rows, rows };
}

int WrapGrid::heightOf(Shape shape) const
{
    const QMargins margins = contentsMargins();
    int height = shape.rows * cellSize().height() + std::max(0, shape.rows - 1) * m_verticalSpacing;
    // The corner stands beside the rows, not above them, so only the taller of the two counts.
    if (m_corner)
        height = std::max(height, m_corner->sizeHint().height());
    return margins.top() + height + margins.bottom();
}

int WrapGrid::heightForWidth(int width) const
{
    return heightOf(shapeFor(width));
}

QSize WrapGrid::minimumSize() const
{
    // One cell on each row at the least; as a height, a single row: the real height comes with
    // the width (heightForWidth), so that a list of grids is not as tall as its narrowest form.
    const QMargins margins = contentsMargins();
    return { margins.left() + cellSize().width() + cornerWidth() + margins.right(),
        heightOf({ 1, m_cells.isEmpty() ? 0 : 1 }) };
}

QSize WrapGrid::sizeHint() const
{
    // Every cell on one row at its minimum width.
    const int cells = int(m_cells.size());
    const QMargins margins = contentsMargins();
    const int width = margins.left() + cells * cellSize().width()
        + std::max(0, cells - 1) * m_horizontalSpacing + cornerWidth() + margins.right();
    return { width, heightOf({ cells, cells ? 1 : 0 }) };
}

void WrapGrid::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    if (m_corner) {
        const QSize corner = m_corner->sizeHint();
        // QRect's right() is the last pixel inside, hence the + 1 to end flush with the edge.
        m_corner->setGeometry(
            QRect(area.right() + 1 - corner.width(), area.top(), corner.width(), corner.height()));
    }
    // This takes the full width, not the area's, because shapeFor subtracts the margins itself.
    const Shape shape = shapeFor(rect.width());
    if (shape.rows == 0)
        return;
    // The columns share the room evenly; the pixels that do not divide go to the first ones.
    const int room = area.width() - cornerWidth() - (shape.columns - 1) * m_horizontalSpacing;
    const int columnWidth = room / shape.columns;
    const int extra = room % shape.columns;
    const int rowHeight = cellSize().height();
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const int column = int(i) % shape.columns;
        const int row = int(i) / shape.columns;
        // min(column, extra) counts the wider columns to the left. A room of 302 for 3 columns
        // gives widths 101, 101 and 100, at offsets 0, 101 and 202 plus the gaps.
        const int x
            = area.left() + column * (columnWidth + m_horizontalSpacing) + std::min(column, extra);
        const int y = area.top() + row * (rowHeight + m_verticalSpacing);
        m_cells[i]->setGeometry(QRect(x, y, columnWidth + (column < extra ? 1 : 0), rowHeight));
    }
}

} // namespace kiymet
