// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/price_model/price_model.h"
#include "core/model/products/product.h"

#include <QString>

#include <optional>

namespace kiymet {

// Which way a price goes to its step: what the shop pays is rounded down, what it charges up, so
// that rounding never costs the shop.
enum class Rounding { Down, Up };

// The largest price a board shows, in kuruş (a quadrillion lira): far beyond any gold price, and
// well inside a 64-bit integer.
inline constexpr qint64 maxBoardPriceKurus = 100'000'000'000'000'000;

// quote × coefficient × amount in kuruş, rounded to a multiple of `stepKurus`. The product is
// taken exactly, of the decimal numbers the dealer sees (each factor as the shortest decimal that
// reads back as its double), as a desk calculator takes it: 1000 × 0.995 is 995.00, never 994.99
// for a binary fraction's sake. nullopt when no price can be given: a quote or coefficient that
// is not a positive finite number, an amount that is negative or not finite, a step that is not
// one of priceSteps, or a price beyond maxBoardPriceKurus.
std::optional<qint64> boardPrice(
    double quote, double coefficient, int stepKurus, Rounding rounding, double amount = 1);

// A product's two prices from the gram-gold quote: ALIŞ, what the shop pays, from the bid times
// the buy coefficient, rounded down; SATIŞ, what it charges, from the ask times the sell
// coefficient, rounded up. `amount` units of the product at once (the scale weighs with
// scaleTotals instead).
struct ProductPrices {
    std::optional<qint64> buy, sell; // kuruş
    bool operator==(const ProductPrices &) const = default;
};
ProductPrices priceProduct(const Product &product, const PriceModel &gauTry, double amount = 1);

// A weight on the scale priced as a customer's calculator prices it: each of `prices`, as the board
// shows them (already at their step), times `weight`, exactly, to the kuruş: ALIŞ rounded down,
// SATIŞ up: 12.5 g at 3.423,69 is 42.796,13 to sell and 42.796,12 to buy. A side is nullopt where
// its price is, for a weight that is negative or not finite, and for a total beyond
// maxBoardPriceKurus.
ProductPrices scaleTotals(const ProductPrices &prices, double weight);

// The board's text of a price: Turkish grouping ("." between thousands, "," before the decimals),
// with as many decimals as the step has (none for steps of one lira and more): "1.234.567,89".
QString formatBoardPrice(qint64 kurus, int stepKurus);
// The kuruş of a text formatBoardPrice wrote; nullopt for any other text (the dash, say).
std::optional<qint64> readBoardPrice(QStringView text);
// A price that cannot be given reads as this dash.
inline const QString noBoardPriceText = QStringLiteral("—");
QString boardPriceText(std::optional<qint64> kurus, int stepKurus);
// A quote the board prices from, as the board writes its prices, to the nearest kuruş (halves up,
// of the decimal the feed sent): "3.423,69"; the dash for a quote that is no price.
QString boardQuoteText(double quote);

} // namespace kiymet
