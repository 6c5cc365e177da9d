// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/views/main/product_editor.h"

#include "app/theme/fluent_theme.h"
#include "app/theme/marks.h"
#include "app/theme/text_style.h"
#include "app/widgets/form_helpers.h"
#include "core/model/number_rules.h"
#include "session/products/product_board.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace kiymet {

namespace {

// A warning and a refusal: a sell coefficient below the buy one is still applied to the board,
// while an empty name is held back and the product keeps the name it had.
const QString lowSellWarning = QStringLiteral("Satış katsayısı alıştan düşük");
const QString emptyNameProblem = QStringLiteral("Ürün adı boş olamaz");

// The coefficient a field holds, read with the card boxes' number rules; why it is refused in
// `problem`.
std::optional<double> readCoefficient(const QString &text, QString &problem)
{
    // An empty field is refused whatever readNumber makes of it, and gets its own words, "Katsayı
    // gerekli", so that a cleared field does not read as a mistyped number.
    const std::optional<double> value = readNumber(text);
    if (!value || text.isEmpty()) {
        problem = text.isEmpty() ? QStringLiteral("Katsayı gerekli") : invalidNumberText;
        return std::nullopt;
    }
    // Reached with a number that could be read; the limit in the message comes from
    // maxCoefficient, so the words follow the constant.
    if (!isCoefficient(*value)) {
        problem = QStringLiteral("Katsayı 0'dan büyük ve en çok %1 olmalı").arg(maxCoefficient);
        return std::nullopt;
    }
    // The caller passes this text on to showProblem, where an empty one stands for a field that is
    // accepted.
    problem.clear();
    return value;
}

QString coefficientText(double value)
{
    // A whole coefficient loses its decimal part: "2.0" is shown as "2", while "1.05" does not end
    // in ".0" and stays as it is.
    QString text = formatShortest(value);
    if (text.endsWith(u".0"))
        text.chop(2);
    return text;
}

} // namespace

// The board holds the products; the dialog keeps no copy. A field change goes through applyFields
// to the board, whose productsChanged brings the list back in line through syncFromBoard. The
// selection is held in m_selected as a key, not a row, so it stays on its product when rows move.
// Two flags keep the circle from closing on itself: m_showing while the editor fills the fields,
// m_applying while the fields change the board.
ProductEditor::ProductEditor(ProductBoard &board, QWidget *parent)
    : QDialog(parent)
    , m_board(board)
    , m_list(new QListWidget(this))
    , m_name(new QLineEdit(this))
    , m_unit(new QComboBox(this))
    , m_buy(new QLineEdit(this))
    , m_sell(new QLineEdit(this))
    , m_step(new QComboBox(this))
    , m_onCustomerBoard(new QCheckBox(QStringLiteral("Müşteri ekranında göster"), this))
    , m_nameProblem(problemLabel("nameProblem", this))
    , m_buyProblem(problemLabel("buyProblem", this))
    , m_sellProblem(problemLabel("sellProblem", this))
    , m_add(new QPushButton(QStringLiteral("Ekle"), this))
    , m_remove(new QPushButton(QStringLiteral("Sil"), this))
    , m_up(new QPushButton(QStringLiteral("Yukarı"), this))
    , m_down(new QPushButton(QStringLiteral("Aşağı"), this))
{
    setObjectName(QStringLiteral("productEditor"));
    setWindowTitle(QStringLiteral("Ürünleri düzenle"));
    setAccessibleName(windowTitle());
    setStyleSheet(formStyleSheet());

    m_list->setObjectName(QStringLiteral("productList"));
    m_list->setAccessibleName(QStringLiteral("Ürünler"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setMinimumWidth(200);

    m_name->setObjectName(QStringLiteral("productName"));
    m_name->setAccessibleName(QStringLiteral("Ürün adı"));
    m_name->setMaxLength(maxProductNameLength);
    m_unit->setObjectName(QStringLiteral("productUnit"));
    m_unit->setAccessibleName(QStringLiteral("Birim"));
    // The unit's value travels as item data: showSelected finds the entry by it and applyFields
    // reads it back, so neither depends on the order or the wording of the entries.
    for (const ProductUnit unit : { ProductUnit::Piece, ProductUnit::Gram })
        m_unit->addItem(unitName(unit).toString(), int(unit));
    m_buy->setObjectName(QStringLiteral("buyCoefficient"));
    m_buy->setAccessibleName(QStringLiteral("Alış katsayısı"));
    m_sell->setObjectName(QStringLiteral("sellCoefficient"));
    m_sell->setAccessibleName(QStringLiteral("Satış katsayısı"));
    m_step->setObjectName(QStringLiteral("productStep"));
    m_step->setAccessibleName(QStringLiteral("Yuvarlama adımı"));
    for (const int step : priceSteps)
        m_step->addItem(stepText(step), step);
    m_onCustomerBoard->setObjectName(QStringLiteral("onCustomerBoard"));
    m_add->setObjectName(QStringLiteral("addProduct"));
    m_remove->setObjectName(QStringLiteral("removeProduct"));
    m_up->setObjectName(QStringLiteral("moveProductUp"));
    m_up->setAccessibleName(QStringLiteral("Yukarı taşı"));
    m_down->setObjectName(QStringLiteral("moveProductDown"));
    m_down->setAccessibleName(QStringLiteral("Aşağı taşı"));
    auto *defaults = new QPushButton(QStringLiteral("Varsayılanlara dön"), this);
    defaults->setObjectName(QStringLiteral("restoreDefaults"));
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("closeEditor"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
    // would then press one of them, such as "Ekle" or "Sil".
    for (QPushButton *button : { m_add, m_remove, m_up, m_down, defaults, close })
        button->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(QStringLiteral("Ad"), m_name);
    form->addRow(QString(), m_nameProblem);
    form->addRow(QStringLiteral("Birim"), m_unit);
    form->addRow(QStringLiteral("Alış katsayısı"), m_buy);
    form->addRow(QString(), m_buyProblem);
    form->addRow(QStringLiteral("Satış katsayısı"), m_sell);
    form->addRow(QString(), m_sellProblem);
    form->addRow(QStringLiteral("Yuvarlama adımı"), m_step);
    form->addRow(QString(), m_onCustomerBoard);
    auto *hint
        = new QLabel(QStringLiteral("ALIŞ = GAUTRY alış × alış katsayısı, aşağı yuvarlanır.\n"
                                    "SATIŞ = GAUTRY satış × satış katsayısı, yukarı yuvarlanır."),
            this);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(palette::mutedText).name()));
    hint->setWordWrap(true);

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_remove);
    listButtons->addWidget(m_up);
    listButtons->addWidget(m_down);
    auto *left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    left->addLayout(listButtons);
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(hint);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);
    auto *foot = new QHBoxLayout;
    foot->addWidget(defaults);
    foot->addStretch();
    foot->addWidget(close);
    auto *page = new QVBoxLayout(this);
    page->addLayout(columns, 1);
    page->addLayout(foot);
    resize(640, 400);

    // The path of a selection made by the user or by setCurrentRow. syncFromBoard blocks this
    // signal and sets m_selected itself. Row -1, an empty list, gives key 0.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_selected = row >= 0 ? m_board.key(row) : 0;
        showSelected();
    });
    // A drop in the list moves the product on the board; the list follows the board.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int from, int, const QModelIndex &, int before) {
            // Qt gives the target as the row to insert before, counted while the moved row is
            // still in its old place. Dragging row 1 below row 3 reports 4, and the product ends
            // at 3; dragging row 3 above row 1 reports 1, which needs no correction.
            m_board.move(from, before > from ? before - 1 : before);
        });
    // Every change of a field, typed or set by assistive technology; not the editor's own.
    const auto apply = [this] {
        if (!m_showing)
            applyFields();
    };
    for (QLineEdit *field : { m_name, m_buy, m_sell })
        connect(field, &QLineEdit::textChanged, this, apply);
    for (QComboBox *choice : { m_unit, m_step })
        connect(choice, &QComboBox::currentIndexChanged, this, apply);
    connect(m_onCustomerBoard, &QCheckBox::toggled, this, apply);
    connect(m_add, &QPushButton::clicked, this, &ProductEditor::addProduct);
    connect(m_remove, &QPushButton::clicked, this, &ProductEditor::confirmRemove);
    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(+1); });
    connect(defaults, &QPushButton::clicked, this, &ProductEditor::confirmDefaults);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), this, [this] { moveSelected(-1); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), this, [this] { moveSelected(+1); });
    // m_applying is read when the signal comes: true means the change began in the fields, which
    // must then be left as typed; a change from elsewhere fills them anew.
    connect(&m_board, &ProductBoard::productsChanged, this, [this] { syncFromBoard(m_applying); });

    // With m_selected still 0 this picks the first product, if there is one, and fills the fields.
    syncFromBoard(false);
    m_list->setCurrentRow(0);
}

void ProductEditor::selectProduct(quint64 key)
{
    // A key the board does not know leaves the selection as it was. For a known one the fields
    // follow through currentRowChanged.
    const qsizetype row = m_board.rowOf(key);
    if (row >= 0)
        m_list->setCurrentRow(int(row));
}

qsizetype ProductEditor::selectedRow() const
{
    return m_board.rowOf(m_selected);
}

void ProductEditor::syncFromBoard(bool keepFields)
{
    {
        // Taking rows away moves the list's current row, and its signal would write another key
        // into m_selected before the lines below have chosen one.
        const QSignalBlocker quiet(m_list);
        while (m_list->count() > m_board.count())
            delete m_list->takeItem(m_list->count() - 1);
        // Rows are reused by position and their texts rewritten where they differ, so a reorder on
        // the board changes names, not items. After a drag the list already has the new order and
        // nothing is written.
        for (qsizetype i = 0; i < m_board.count(); ++i) {
            if (i == m_list->count())
                m_list->addItem(QString());
            QListWidgetItem *item = m_list->item(int(i));
            if (item->text() != m_board.product(i).name)
                item->setText(m_board.product(i).name);
        }
        // The test for a non-empty board also keeps the clamp's upper bound from falling below 0.
        // With row 1 of four products removed, the list's current row is still 1, now the next
        // product; with the last one removed, it has become the new last row.
        if (selectedRow() < 0 && m_board.count() > 0) { // removed: the next one, else the last
            const qsizetype near
                = std::clamp<qsizetype>(m_list->currentRow(), 0, m_board.count() - 1);
            m_selected = m_board.key(near);
        }
        m_list->setCurrentRow(int(selectedRow()));
    }
    m_add->setEnabled(m_board.count() < maxProducts);
    // Filling the fields while the dealer types would replace an unfinished coefficient with the
    // board's value and move the cursor.
    if (!keepFields)
        showSelected();
}

void ProductEditor::showSelected()
{
    const qsizetype row = selectedRow();
    // Without a selected product the fields and "Sil" are disabled, and the fields are filled from
    // an empty Product.
    for (QWidget *field : std::initializer_list<QWidget *> {
             m_name, m_unit, m_buy, m_sell, m_step, m_onCustomerBoard, m_remove })
        field->setEnabled(row >= 0);
    const Product product = row >= 0 ? m_board.product(row) : Product {};
    // Each setter below can fire a change signal. Without the flag the first one would run
    // applyFields with the new product's name beside the previous product's unit and coefficients,
    // and store that mixture under the new key.
    m_showing = true;
    m_name->setText(product.name);
    m_unit->setCurrentIndex(m_unit->findData(int(product.unit)));
    m_buy->setText(row >= 0 ? coefficientText(product.buyCoefficient) : QString());
    m_sell->setText(row >= 0 ? coefficientText(product.sellCoefficient) : QString());
    m_step->setCurrentIndex(m_step->findData(product.stepKurus));
    m_onCustomerBoard->setChecked(product.onCustomerBoard);
    m_showing = false;
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_board.count());
    applyFields(); // no change to the board; shows the marks of what it holds
}

void ProductEditor::applyFields()
{
    const qsizetype row = selectedRow();
    if (row < 0)
        return;
    // Starts from what the board holds, so a refused field keeps its last accepted value while the
    // others still apply: with "abc" as the buy coefficient, a new name is stored and the old buy
    // coefficient stays.
    Product product = m_board.product(row);
    const QString name = m_name->text();
    showProblem(*m_nameProblem, *m_name, name.trimmed().isEmpty() ? emptyNameProblem : QString());
    // Trimming serves the test alone: a name of spaces counts as empty, and an accepted name is
    // handed over as typed.
    if (!name.trimmed().isEmpty())
        product.name = name;
    product.unit = ProductUnit(m_unit->currentData().toInt());
    product.stepKurus = m_step->currentData().toInt();
    product.onCustomerBoard = m_onCustomerBoard->isChecked();
    QString buyProblem, sellProblem;
    if (const std::optional<double> buy = readCoefficient(m_buy->text(), buyProblem))
        product.buyCoefficient = *buy;
    showProblem(*m_buyProblem, *m_buy, buyProblem);
    if (const std::optional<double> sell = readCoefficient(m_sell->text(), sellProblem))
        product.sellCoefficient = *sell;
    showProblem(*m_sellProblem, *m_sell, sellProblem);

    // Allowed, since a dealer may mean it, but never unseen.
    const bool lowSell = product.sellCoefficient < product.buyCoefficient;
    // Compares the values about to be stored: buying at 1.05 and selling at 1.02 is marked. An
    // unreadable sell field shows its problem instead of the warning mark.
    setStyleMark(*m_sell, "warning", lowSell && sellProblem.isEmpty());
    m_sell->setToolTip(lowSell ? lowSellWarning : QString());
    // While the sell field is refused, its description is left as showProblem set it.
    if (sellProblem.isEmpty())
        m_sell->setAccessibleDescription(lowSell ? lowSellWarning : QString());

    // replace may emit productsChanged before it returns, so the flag has to be up around the
    // call. It also ends the loop: syncFromBoard then skips showSelected, which would come back
    // here.
    m_applying = true;
    m_board.replace(row, product);
    m_applying = false;
}

void ProductEditor::addProduct()
{
    // add refuses by returning false, and the selection and fields then stay as they are.
    if (!m_board.add({ QStringLiteral("Yeni ürün"), ProductUnit::Gram, 1, 1, 1 }))
        return;
    // The new product is taken to be the board's last. A sync run by add itself still had the old
    // selection, so a second one is needed after the key is set to show the new product.
    m_selected = m_board.key(m_board.count() - 1);
    syncFromBoard(false);
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}

void ProductEditor::confirmRemove()
{
    const qsizetype row = selectedRow();
    if (row < 0)
        return;
    // The key is captured, not the row: the row is looked up again on the answer, so a reorder
    // while the question is open cannot turn the removal on another product. The sync that follows
    // selects a neighbour.
    const quint64 key = m_selected;
    askToConfirm(*this, QStringLiteral("Ürünü sil"),
        QStringLiteral("“%1” silinsin mi?").arg(m_board.product(row).name), QStringLiteral("Sil"),
        [this, key] { m_board.remove(m_board.rowOf(key)); });
}

void ProductEditor::confirmDefaults()
{
    askToConfirm(*this, QStringLiteral("Varsayılanlara dön"),
        QStringLiteral("Bütün ürünler ve katsayılar varsayılanlara dönsün mü? Eklediğiniz ürünler "
                       "silinir."),
        QStringLiteral("Varsayılanlara dön"), [this] {
            // Dropping the old key first makes the sync choose by row among the new products. Row
            // 0 is selected afterwards; if it is current already, no signal comes, but the sync
            // has shown it.
            m_selected = 0;
            m_board.reset(defaultProducts());
            m_list->setCurrentRow(0);
        });
}

void ProductEditor::moveSelected(int step)
{
    const qsizetype row = selectedRow();
    // The board's answer decides at the ends of the list, where the shortcuts still work though
    // the buttons are disabled. The selection follows its key to the new row.
    if (row < 0 || !m_board.move(row, row + step))
        return;
    // The button just pressed may have been disabled by the move, on reaching the first or last
    // row; the list takes the focus in each case.
    m_list->setFocus(Qt::ShortcutFocusReason);
}

} // namespace kiymet
