#pragma once

#include "features/invoices/presentation/invoice_lines.h"

#include <QWidget>

#include <functional>
#include <vector>

class InvoiceLineEditor;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;
class SoftBadge;

// The lines card of the sale and purchase forms: its header with the invoice total, the scan
// button, one editor per line (named by `keyPrefix` and the line's position) and the add button.
// It holds the lines; a keystroke updates that line's total and the header only.
class InvoiceLinesPanel : public QWidget {
    Q_OBJECT
public:
    InvoiceLinesPanel(const QString& subtitle, const QString& keyPrefix, std::function<void()> onScan,
                      std::function<void()> onChanged, QWidget* parent = nullptr);

    const std::vector<kavo::invoice::InvoiceLine>& lines() const { return m_lines; }
    // Replaces the lines (a load, a scan) and shows them.
    void setLines(std::vector<kavo::invoice::InvoiceLine> lines);
    // The products every line's selector offers; lines keep their products.
    void setProducts(const QList<ProductEntity>& products);

    InvoiceLineEditor* editor(int position) const;
    int editorCount() const { return static_cast<int>(m_editors.size()); }
    QPushButton* scanButton() const { return m_scan; }
    QPushButton* addButton() const { return m_add; }

private:
    void addLine();
    void removeLine(int position);
    void lineEdited(int position);
    // Makes one editor per line and shows each its line.
    void showLines();
    void showTotal();

    QString m_keyPrefix;
    std::function<void()> m_onChanged;
    std::vector<kavo::invoice::InvoiceLine> m_lines;
    QList<ProductEntity> m_products;
    std::vector<InvoiceLineEditor*> m_editors;
    QStandardItemModel* m_productModel;
    QVBoxLayout* m_editorColumn;
    SoftBadge* m_total;
    QPushButton* m_scan;
    QPushButton* m_add;
};
