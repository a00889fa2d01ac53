#include "features/products/presentation/code_views.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace kavo;
using namespace kavo::products;

namespace {

// Fills the symbol's dark rectangles scaled into `box`. Every edge is rounded to a whole pixel
// the same way, so neighbouring modules meet without gaps or overlaps.
void paintSymbol(QPainter& p, const CodeSymbol& symbol, const QRectF& box, bool smooth = false)
{
    if (smooth) {
        // Modules below two pixels: grey edges keep the bar widths' proportions.
        const double sx = box.width() / symbol.width;
        const double sy = box.height() / symbol.height;
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(codeInk));
        for (const QRectF& r : symbol.dark)
            p.drawRect(QRectF(box.left() + r.left() * sx, box.top() + r.top() * sy, r.width() * sx, r.height() * sy));
        return;
    }
    const double sx = box.width() / symbol.width;
    const double sy = box.height() / symbol.height;
    auto x = [&](double u) { return static_cast<int>(std::lround(box.left() + u * sx)); };
    auto y = [&](double u) { return static_cast<int>(std::lround(box.top() + u * sy)); };
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(codeInk));
    for (const QRectF& r : symbol.dark) {
        const int left = x(r.left());
        const int top = y(r.top());
        p.drawRect(QRect(left, top, x(r.right()) - left, y(r.bottom()) - top));
    }
}

QLabel* notice(QWidget* parent, const QString& text)
{
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(8, 8, 8, 8);
    QLabel* label = makeLabel(text, theme::TextRole::bodyMedium, 600, QColor::fromRgba(theme::colors::danger));
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("codeNotice"));
    column->addWidget(label);
    return label;
}

} // namespace

Code128View::Code128View(const QString& value, QWidget* parent) : QWidget(parent), m_symbol(encodeCode128(value))
{
    setMinimumWidth(120);
    setAccessibleName(QStringLiteral("باركود ") + value);
    if (!m_symbol)
        notice(this, QStringLiteral("تعذر رسم الباركود: القيمة تحتوي على رموز لا يدعمها هذا النوع من الباركود."));
}

void Code128View::paintEvent(QPaintEvent*)
{
    if (!m_symbol)
        return;
    QPainter p(this);
    // Bars a whole number of pixels wide read better: narrow the symbol to the widest whole module
    // that fits and centre it. Below two pixels a module, stretching reads better than one pixel.
    double module = m_symbol->width;
    for (const QRectF& r : m_symbol->dark)
        module = std::min(module, r.width());
    const double modules = m_symbol->width / module;
    const double pixelsPerModule = std::floor(width() / modules);
    if (pixelsPerModule < 2)
        return paintSymbol(p, *m_symbol, QRectF(rect()), true);
    const double drawn = pixelsPerModule * modules;
    paintSymbol(p, *m_symbol, QRectF(std::floor((width() - drawn) / 2), 0, drawn, height()));
}

QrCodeView::QrCodeView(const QString& value, QWidget* parent) : QWidget(parent), m_symbol(encodeQrCode(value))
{
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("رمز QR ") + value);
    if (!m_symbol)
        notice(this, QStringLiteral("تعذر رسم رمز QR لهذه القيمة."));
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::colors::surface));
    if (!m_symbol)
        return;
    paintSymbol(p, *m_symbol, QRectF(rect()).adjusted(margin, margin, -margin, -margin));
}
