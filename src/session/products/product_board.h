// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_model/price_model.h"
#include "core/model/products/product.h"
#include "core/model/products/product_pricing.h"
#include "core/state/text_holder.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace kiymet {

// The counter's products with their live prices, as the board shows them, and the scale line
// ("Tartı") that prices a weight of one per-gram product. Prices follow the last gram-gold quote
// and every edit at once; their texts live in holders that the board's boxes bind to.
class ProductBoard : public QObject {
    Q_OBJECT

public:
    explicit ProductBoard(
        const QList<Product> &products = defaultProducts(), QObject *parent = nullptr);
    ~ProductBoard() override;

    qsizetype count() const { return qsizetype(m_rows.size()); }
    const Product &product(qsizetype row) const { return m_rows[size_t(row)]->product; }
    // Tells rows apart while they are added, removed and moved.
    quint64 key(qsizetype row) const { return m_rows[size_t(row)]->key; }
    // The row of `key`; -1 for none.
    qsizetype rowOf(quint64 key) const;
    // The first row of the product named `name`; -1 for none.
    qsizetype rowNamed(const QString &name) const;
    QList<Product> products() const;
    const ProductPrices &prices(qsizetype row) const { return m_rows[size_t(row)]->prices; }
    // "4.985", "—": the prices as the board shows them.
    TextHolder &buyText(qsizetype row) const { return m_rows[size_t(row)]->buyText; }
    TextHolder &sellText(qsizetype row) const { return m_rows[size_t(row)]->sellText; }

    // The dealer's edits. Each applies at once and announces productsChanged; one that
    // productProblem refuses, or a row that does not exist, changes nothing and returns false.
    bool add(const Product &product); // at the end
    bool replace(qsizetype row, const Product &product);
    bool remove(qsizetype row);
    // The row at `from` goes to `to` (both positions of the list as it is).
    bool move(qsizetype from, qsizetype to);
    // The whole list at once: "Varsayılanlara dön". Products the rules refuse are left out.
    void reset(const QList<Product> &products);

    // The gram-gold quote every price comes from; nullptr while there is none.
    void recompute(const PriceModel *gauTry);
    // That quote as last given; nullptr while there is none.
    const PriceModel *quote() const { return m_gauTry ? &*m_gauTry : nullptr; }
    // Its bid and ask as the board writes its prices ("3.423,69"), "—" while there is none: ALIŞ
    // and SATIŞ of the quote, which a dealer checks the rows against.
    TextHolder &quoteBuyText() { return m_quoteBuy; }
    TextHolder &quoteSellText() { return m_quoteSell; }

    // The scale line: the weight the dealer typed (grams, read with the card boxes' number
    // rules), the per-gram product it is priced as (by key; 0 for none) and its two totals, the
    // product's prices as shown times the weight, to the kuruş (scaleTotals).
    TextHolder &scaleWeight() { return m_scaleWeight; }
    quint64 scaleProduct() const { return m_scaleProduct; }
    void setScaleProduct(quint64 key);
    TextHolder &scaleBuyTotal() { return m_scaleBuy; }
    TextHolder &scaleSellTotal() { return m_scaleSell; }
    // The weight cannot be read as a number: the box shows it, and the totals say "—".
    bool scaleWeightUnreadable() const { return m_scaleUnreadable; }

signals:
    // A row was added, removed, moved or edited: never on a tick.
    void productsChanged();
    // The row of `key` and its price holders are about to go: whatever is bound to them lets go.
    void rowAboutToBeRemoved(quint64 key);

private:
    struct Row {
        quint64 key;
        Product product;
        ProductPrices prices;
        TextHolder buyText, sellText;
    };

    // A new row at the end, priced; false (and nothing added) when the rules refuse it.
    bool append(const Product &product);
    void price(Row &row);
    void priceScale();
    // After an edit: the scale's product, where it was removed or stopped being per gram, becomes
    // the first per-gram row, and the totals follow.
    void followEdit();

    std::vector<std::unique_ptr<Row>> m_rows;
    std::optional<PriceModel> m_gauTry;
    TextHolder m_quoteBuy, m_quoteSell;
    quint64 m_nextKey = 1;
    TextHolder m_scaleWeight, m_scaleBuy, m_scaleSell;
    quint64 m_scaleProduct = 0;
    bool m_scaleUnreadable = false;
};

} // namespace kiymet
