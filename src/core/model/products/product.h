// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kiymet {

// What a counter product is sold by: the coin ("adet") or the gram of the scale ("gr").
enum class ProductUnit { Piece, Gram };
// "adet" or "gr", as the board shows it.
QStringView unitName(ProductUnit unit);

// The steps a product's price is rounded to, in hundredths of a lira (kuruş): 0.01, 0.1, 1, 5 and
// 10 lira. Integers, so that rounding to a step is exact.
inline constexpr std::array<int, 5> priceSteps { 1, 10, 100, 500, 1000 };
bool isPriceStep(int stepKurus);
// "0.01", "0.1", "1", "5" or "10": the step as the editor offers it.
QString stepText(int stepKurus);

// One row of the counter's price board. Its prices are the live gram-gold price times its
// coefficients: buyCoefficient for what the shop pays, sellCoefficient for what it charges.
struct Product {
    QString name;
    ProductUnit unit = ProductUnit::Gram;
    double buyCoefficient = 1;
    double sellCoefficient = 1;
    int stepKurus = 1; // one of priceSteps
    bool onCustomerBoard = true; // the customers' screen shows it
    bool operator==(const Product &) const = default;
};

// The limits of what a dealer can keep: more rows than any counter shows, a longer name than any
// board prints, or a coefficient no gold product has, are typing slips or a file that is not ours.
inline constexpr int maxProducts = 200;
inline constexpr int maxProductNameLength = 60;
inline constexpr double maxCoefficient = 1000;

// Positive, finite and at most maxCoefficient.
bool isCoefficient(double value);
// Why a product cannot be kept ("Ad boş olamaz" …), in the dealer's words; nullopt when it can.
std::optional<QString> productProblem(const Product &product);

// The board a dealer starts from: the fine gold in each product, in grams (its weight times its
// fineness), the same for buying and selling; the dealer then sets the margins.
QList<Product> defaultProducts();

} // namespace kiymet
