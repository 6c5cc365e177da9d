// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kiymet {

class ProductBoard;

// "Ürünleri düzenle": the products in board order on the left (dragged, or moved with Ctrl+Up
// and Ctrl+Down, to reorder them), the selected one's name, unit, coefficients, step and whether
// the customers' screen shows it on the right. Every accepted change applies to the board at once;
// a refused one (an empty name, a coefficient that cannot be read, is not positive or is above
// 1000) is named beside its field and changes nothing. Removing a product and restoring the
// defaults each ask once.
class ProductEditor : public QDialog {
    Q_OBJECT

public:
    ProductEditor(ProductBoard &board, QWidget *parent = nullptr);

    // Shows the product of `key` in the fields.
    void selectProduct(quint64 key);

private:
    // The list from the board, keeping the selected product; the fields too, unless `keepFields`
    // (the change came from them, and the dealer is typing there).
    void syncFromBoard(bool keepFields);
    void showSelected();
    qsizetype selectedRow() const;
    // Applies the fields to the selected product; each refused field says why beside itself.
    void applyFields();
    void addProduct();
    void confirmRemove();
    void confirmDefaults();
    void moveSelected(int step);

    ProductBoard &m_board;
    QListWidget *m_list;
    QLineEdit *m_name;
    QComboBox *m_unit;
    QLineEdit *m_buy;
    QLineEdit *m_sell;
    QComboBox *m_step;
    QCheckBox *m_onCustomerBoard;
    QLabel *m_nameProblem;
    QLabel *m_buyProblem;
    QLabel *m_sellProblem;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_up;
    QPushButton *m_down;
    quint64 m_selected = 0; // the key of the selected product; 0: none
    bool m_applying = false; // the board changes because of the fields
    bool m_showing = false; // the fields change because a product is shown
};

} // namespace kiymet
