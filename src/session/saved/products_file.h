// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/clock.h"
#include "core/model/products/product.h"
#include "session/saved/saved_file.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kiymet {

// What reading the products file at start found: the products it holds, or the defaults when
// there was none or it could not be read.
struct ProductsLoad : SavedFileLoad {
    QList<Product> products;
};

// The products file, beside the settings in the user's configuration folder.
QString productsFilePath();

// Reads the file at `path`. A file that cannot be read (not JSON, an unknown version, a value of
// the wrong type, a coefficient out of range, an unknown unit or step, more than maxProducts
// products or a name over maxProductNameLength characters) is renamed aside with `now` in its
// name, and the defaults are used.
ProductsLoad loadProducts(const QString &path, const QDateTime &now);
// Writes `products` to `path` atomically; false (and a log line) when they could not be written.
bool saveProducts(const QString &path, const QList<Product> &products);

// The products of a run: read once at start, then written back at most once a second after an
// edit, and at the end of the run. Never writes over a file it could not read.
class ProductsKeeper : public QObject, public SavedValueKeeper<ProductsLoad, QList<Product>> {
    Q_OBJECT

public:
    ProductsKeeper(const QString &path, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // Writes an edit still waiting: the run ends.
    ~ProductsKeeper() override;

    const QList<Product> &products() const { return value(); }
    // A real change is written within SavedFileWriter::writeDelay.
    void setProducts(const QList<Product> &products) { setValue(products); }

signals:
    // A write was attempted; `ok` says whether it reached the disk.
    void written(bool ok);
};

} // namespace kiymet
