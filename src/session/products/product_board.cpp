// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/products/product_board.h"

#include "core/model/number_rules.h"

#include <algorithm>

namespace kiymet {

// The rows are filled before the scale's input is connected, and reset() prices the scale itself,
// so the board is consistent before any typing reaches priceScale(). No quote is held yet, so the
// rows get the texts of empty prices.
ProductBoard::ProductBoard(const QList<Product> &products, QObject *parent)
    : QObject(parent)
{
    m_quoteBuy.setText(noBoardPriceText);
    m_quoteSell.setText(noBoardPriceText);
    reset(products);
    connect(&m_scaleWeight, &TextHolder::typed, this, &ProductBoard::priceScale);
}

ProductBoard::~ProductBoard() = default;

// A key stays with its row when the row moves, while an index does not; look the index up again
// after any edit. Gives -1 for a key that is gone.
qsizetype ProductBoard::rowOf(quint64 key) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->key == key)
            return qsizetype(i);
    }
    return -1;
}

// With a name used twice, the first row from the top wins.
qsizetype ProductBoard::rowNamed(const QString &name) const
{
    const auto found
        = std::ranges::find(m_rows, name, [](const auto &row) { return row->product.name; });
    return found == m_rows.end() ? -1 : qsizetype(found - m_rows.begin());
}

QList<Product> ProductBoard::products() const
{
    QList<Product> products;
    products.reserve(count());
    for (const auto &row : m_rows)
        products.append(row->product);
    return products;
}

// Changes the rows only: the caller must run followEdit() and emit productsChanged(), which lets
// reset() add many rows and announce them once.
bool ProductBoard::append(const Product &product)
{
    if (count() >= maxProducts || productProblem(product))
        return false;
    auto row = std::make_unique<Row>();
    row->key = m_nextKey++;
    row->product = product;
    // Priced from the last quote kept, so a new row need not wait for the next recompute().
    price(*row);
    m_rows.push_back(std::move(row));
    return true;
}

bool ProductBoard::add(const Product &product)
{
    if (!append(product))
        return false;
    // On a board that had no per-gram row, the scale now has a product to price its weight as.
    followEdit();
    emit productsChanged();
    return true;
}

bool ProductBoard::replace(qsizetype row, const Product &product)
{
    if (row < 0 || row >= count() || productProblem(product))
        return false;
    Row &edited = *m_rows[size_t(row)];
    if (edited.product == product)
        return true;
    // The row keeps its key, so the scale stays on it unless the new unit is no longer Gram;
    // followEdit() then picks another row.
    edited.product = product;
    price(edited);
    followEdit();
    emit productsChanged();
    return true;
}

bool ProductBoard::remove(qsizetype row)
{
    if (row < 0 || row >= count())
        return false;
    // Sent while the row still exists, so a directly connected receiver can still find it by its
    // key.
    emit rowAboutToBeRemoved(key(row));
    m_rows.erase(m_rows.begin() + row);
    followEdit();
    emit productsChanged();
    return true;
}

bool ProductBoard::move(qsizetype from, qsizetype to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count())
        return false;
    if (from == to)
        return true;
    // `to` is the index after the move: with A B C D, move(0, 2) takes A out, leaving B C D, and
    // inserts it at 2, giving B C A D. The scale needs no update, since it holds a key.
    auto moved = std::move(m_rows[size_t(from)]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moved));
    emit productsChanged();
    return true;
}

void ProductBoard::reset(const QList<Product> &products)
{
    for (const auto &row : m_rows)
        emit rowAboutToBeRemoved(row->key);
    m_rows.clear();
    // A product that append() refuses is left out silently. Rows get new keys even for unchanged
    // products, so followEdit() puts the scale on the first per-gram row.
    for (const Product &product : products)
        append(product);
    followEdit();
    emit productsChanged();
}

void ProductBoard::recompute(const PriceModel *gauTry)
{
    // Kept as a copy, because add() and replace() price rows between quotes; null forgets the last
    // quote and blanks the prices.
    if (gauTry)
        m_gauTry = *gauTry;
    else
        m_gauTry.reset();
    m_quoteBuy.setText(m_gauTry ? boardQuoteText(m_gauTry->bid) : noBoardPriceText);
    m_quoteSell.setText(m_gauTry ? boardQuoteText(m_gauTry->ask) : noBoardPriceText);
    for (const auto &row : m_rows)
        price(*row);
    priceScale();
}

void ProductBoard::price(Row &row)
{
    row.prices = m_gauTry ? priceProduct(row.product, *m_gauTry) : ProductPrices {};
    row.buyText.setText(boardPriceText(row.prices.buy, row.product.stepKurus));
    row.sellText.setText(boardPriceText(row.prices.sell, row.product.stepKurus));
}

void ProductBoard::setScaleProduct(quint64 key)
{
    const qsizetype row = rowOf(key);
    if (row < 0 || product(row).unit != ProductUnit::Gram || key == m_scaleProduct)
        return;
    m_scaleProduct = key;
    priceScale();
}

void ProductBoard::followEdit()
{
    const qsizetype row = rowOf(m_scaleProduct);
    if (row < 0 || product(row).unit != ProductUnit::Gram) {
        // The scale's choice is gone or no longer per gram: the topmost per-gram row takes over,
        // or key 0 stands for none.
        const auto perGram = std::find_if(m_rows.begin(), m_rows.end(),
            [](const auto &candidate) { return candidate->product.unit == ProductUnit::Gram; });
        m_scaleProduct = perGram != m_rows.end() ? (*perGram)->key : 0;
    }
    priceScale();
}

void ProductBoard::priceScale()
{
    const QString typed = m_scaleWeight.text();
    const std::optional<double> weight = readNumber(typed);
    m_scaleUnreadable = !weight;
    const qsizetype row = rowOf(m_scaleProduct);
    // Nothing on the scale yet: no totals, rather than a price of nothing.
    if (typed.isEmpty()) {
        m_scaleBuy.setText({});
        m_scaleSell.setText({});
        return;
    }
    // The row's prices as the board shows them, not the quote's: the customer multiplies those.
    const ProductPrices totals
        = weight && row >= 0 ? scaleTotals(prices(row), *weight) : ProductPrices {};
    // Totals use a step of 1, not the product's own stepKurus. An unreadable weight or a missing
    // per-gram row gives the text of empty prices.
    m_scaleBuy.setText(boardPriceText(totals.buy, 1));
    m_scaleSell.setText(boardPriceText(totals.sell, 1));
}

} // namespace kiymet
