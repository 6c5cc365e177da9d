// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/saved/products_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>

namespace kiymet {

namespace {

// Keeps the list of products as indented JSON, with the price step in lira in the file and in
// whole kuruş in the program. Reading checks each product's types here and leaves its values to
// productProblem. When no list could be read, the default products take its place. The keeper
// loads the list while it is being constructed and gives its base toJson to write it back with.
constexpr int formatVersion = 1;
// 200 products with the longest names stay far below this.
constexpr qint64 maxFileBytes = 256 * 1024;
const QString what = QStringLiteral("the products");

// The step as the file writes it: in lira, 0.01 to 10.
double stepInLira(int stepKurus)
{
    // Divided by 100.0, not 100: in whole numbers a step of 5 would become 0 instead of 0.05.
    return stepKurus / 100.0;
}

// The way back from stepInLira, for a number that may carry a rounding error or be no step at all.
std::optional<int> stepFromLira(double lira)
{
    const double kurus = std::round(lira * 100);
    // 0.07 * 100 comes out a hair above 7, so a tiny difference from the whole kuruş is let pass;
    // 0.055 is half a kuruş off and refused. The finite test is needed because a NaN compares
    // false with the tolerance and would slip past it.
    if (!std::isfinite(lira) || std::abs(lira * 100 - kurus) > 1e-9 || !isPriceStep(int(kurus)))
        return std::nullopt;
    return int(kurus);
}

std::optional<Product> readProduct(const QJsonValue &value, QString &problem)
{
    if (!value.isObject()) {
        problem = QStringLiteral("is not an object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Product product;
    const QJsonValue name = object.value(u"name");
    // Only the type is tested: an empty name goes on to productProblem with the other values.
    if (!name.isString()) {
        problem = QStringLiteral("has no name");
        return std::nullopt;
    }
    product.name = name.toString();
    const QJsonValue unit = object.value(u"unit");
    // Comparing JSON values compares their types too, so a number or a missing key ends as an
    // unknown unit. toJson writes the same unitName texts; changing one would make files already
    // written unreadable.
    if (unit == QJsonValue(unitName(ProductUnit::Piece).toString())) {
        product.unit = ProductUnit::Piece;
    } else if (unit == QJsonValue(unitName(ProductUnit::Gram).toString())) {
        product.unit = ProductUnit::Gram;
    } else {
        problem = QStringLiteral("has an unknown unit");
        return std::nullopt;
    }
    const QJsonValue buy = object.value(u"buy");
    const QJsonValue sell = object.value(u"sell");
    // Without this test a coefficient given as text would be read as 0.
    if (!buy.isDouble() || !sell.isDouble()) {
        problem = QStringLiteral("has a coefficient that is not a number");
        return std::nullopt;
    }
    product.buyCoefficient = buy.toDouble();
    product.sellCoefficient = sell.toDouble();
    const QJsonValue step = object.value(u"step");
    const std::optional<int> stepKurus
        = step.isDouble() ? stepFromLira(step.toDouble()) : std::nullopt;
    if (!stepKurus) {
        problem = QStringLiteral("has an unknown step");
        return std::nullopt;
    }
    product.stepKurus = *stepKurus;
    // Files written before the customers' screen have no such key: every product shows there.
    const QJsonValue customerBoard = object.value(u"customerBoard");
    // Only a missing key is excused. A null is neither undefined nor a bool, so it is refused.
    if (!customerBoard.isUndefined() && !customerBoard.isBool()) {
        problem = QStringLiteral("has a customer board mark that is not true or false");
        return std::nullopt;
    }
    // The default of true is used just for the missing key, as other types were refused above.
    product.onCustomerBoard = customerBoard.toBool(true);
    // The same rules as the editor's: what the dealer could not type, the file cannot hold.
    if (const std::optional<QString> refused = productProblem(product)) {
        problem = QStringLiteral("is refused: %1").arg(*refused);
        return std::nullopt;
    }
    return product;
}

std::optional<QList<Product>> readProducts(const QByteArray &bytes, QString &problem)
{
    const std::optional<QJsonObject> object = readVersionedObject(bytes, formatVersion, problem);
    if (!object)
        return std::nullopt;
    return readSavedList(*object, QStringLiteral("products"), QStringLiteral("product"),
        maxProducts, readProduct, problem);
}

// The products are written in list order. The customer board mark is written even when true, so a
// file without the key gains it at the next save.
QByteArray toJson(const QList<Product> &products)
{
    QJsonArray list;
    for (const Product &product : products) {
        list.append(QJsonObject { { QStringLiteral("name"), product.name },
            { QStringLiteral("unit"), unitName(product.unit).toString() },
            { QStringLiteral("buy"), product.buyCoefficient },
            { QStringLiteral("sell"), product.sellCoefficient },
            { QStringLiteral("step"), stepInLira(product.stepKurus) },
            { QStringLiteral("customerBoard"), product.onCustomerBoard } });
    }
    return QJsonDocument(QJsonObject { { QStringLiteral("version"), formatVersion },
                             { QStringLiteral("products"), list } })
        .toJson(QJsonDocument::Indented);
}

} // namespace

QString productsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/products.json");
}

ProductsLoad loadProducts(const QString &path, const QDateTime &now)
{
    ProductsLoad load
        = loadSaved(path, now, what, maxFileBytes, readProducts, &ProductsLoad::products);
    // The outcome is tested, not the list, so a missing file and an unreadable one both give the
    // defaults.
    if (load.outcome != SavedFileLoad::Read)
        load.products = defaultProducts();
    return load;
}

bool saveProducts(const QString &path, const QList<Product> &products)
{
    return writeSavedFile(path, toJson(products), what);
}

// The list is loaded among the base's arguments, whose order of evaluation is not fixed: `clock`
// may already have been moved from there, so the load must not read it.
ProductsKeeper::ProductsKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , SavedValueKeeper(path, what, toJson, std::move(clock),
          loadProducts(path, QDateTime::currentDateTime()), &ProductsLoad::products)
{
    connect(&m_writer, &SavedFileWriter::written, this, &ProductsKeeper::written);
}

ProductsKeeper::~ProductsKeeper()
{
    // A change may still be waiting out the writer's delay, and would be lost with the keeper.
    flush();
}

} // namespace kiymet
