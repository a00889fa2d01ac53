#pragma once

#include "features/invoices/presentation/invoice_lines.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class InvoiceLineEditor;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class SoftBadge;

namespace kavo::invoice {
class LineColumn;
}

// The lines card of the sale and purchase forms: its header with the invoice total, the scan
// button, one editor per line (named by `keyPrefix` and the line's position) and the add button.
// It holds the lines; a keystroke updates that line's total and the header only.
//
// An invoice may hold hundreds of lines: a line's editor is built as it comes near the view of
// the scroll area around the card, and kept from then on. The column keeps the height of every
// line (lines are all of one height), so the card has its full length from the start. The lines
// themselves live here, not in the editors: totals, a save and a removal read every line, built
// or not. Built editors keep the line order in the keyboard order and for a screen reader, and
// the keyboard never meets a line missing: an editor that takes the focus builds its neighbours,
// the scan button the first line and the add button the last.
class InvoiceLinesPanel : public QWidget {
    Q_OBJECT
public:
    InvoiceLinesPanel(const QString& subtitle, const QString& keyPrefix, std::function<void()> onScan,
                      std::function<void()> onChanged, QWidget* parent = nullptr);
    ~InvoiceLinesPanel() override;

    const std::vector<kavo::invoice::InvoiceLine>& lines() const { return m_lines; }
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    // Replaces the lines (a load, a scan) and shows them.
    void setLines(std::vector<kavo::invoice::InvoiceLine> lines);
    // The products every line's selector offers; lines keep their products.
    void setProducts(const QList<ProductEntity>& products);

    // The editor of the line at `position` while it is built, else null.
    InvoiceLineEditor* editor(int position) const;
    int builtEditorCount() const;
    // Builds the editor of `position` when it is not yet, scrolls it into view and answers it.
    InvoiceLineEditor* showEditor(int position);
    QPushButton* scanButton() const { return m_scan; }
    QPushButton* addButton() const { return m_add; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    friend class kavo::invoice::LineColumn;

    void addLine();
    void removeLine(int position);
    void lineEdited(int position);
    // Fits the editors to the lines and shows each built one its line.
    void showLines();
    void showTotal();
    // Builds the editor of `position` unless it is built; answers whether it built one.
    bool build(int position);
    // Builds the editors near the view of the scroll area around the card.
    void buildNearView();
    // Places the built editors in the column and chains them into the keyboard order.
    void placeEditors();
    void chainFocusOrder();
    void focusChanged(QWidget* now);
    QScrollArea* scrollArea() const;

    QString m_keyPrefix;
    std::function<void()> m_onChanged;
    std::vector<kavo::invoice::InvoiceLine> m_lines;
    QList<ProductEntity> m_products;
    std::vector<InvoiceLineEditor*> m_editors; // one slot per line; null while not built
    QStandardItemModel* m_productModel;
    kavo::invoice::LineColumn* m_column;
    SoftBadge* m_total;
    QPushButton* m_scan;
    QPushButton* m_add;
    mutable QPointer<QScrollArea> m_area;
    bool m_building = false;
};
