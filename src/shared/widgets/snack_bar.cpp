#include "shared/widgets/snack_bar.h"

#include "shared/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace kavo {
namespace {

const char* const kSnackName = "kavoSnackBar";

class SnackBar : public QWidget {
public:
    SnackBar(QWidget* window, const QString& text, int ms) : QWidget(window)
    {
        setObjectName(QLatin1String(kSnackName));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-radius: 12px; }")
                          .arg(QLatin1String(kSnackName), theme::cssColor(QColor::fromRgba(theme::colors::snackBar))));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(18, 12, 18, 12);
        m_label = new QLabel(this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setText(text);
        m_label->setWordWrap(true);
        m_label->setFont(theme::font(theme::TextRole::bodyMedium, 500));
        m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        layout->addWidget(m_label);
        setAccessibleName(text);
        window->installEventFilter(this);
        place();
        show();
        raise();
        QTimer::singleShot(ms, this, &QWidget::deleteLater);
    }
    QString text() const { return m_label->text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            place();
        return QWidget::eventFilter(watched, event);
    }

private:
    void place()
    {
        auto* w = parentWidget();
        const int width = std::min(560, w->width() - 32);
        setFixedWidth(std::max(width, 120));
        adjustSize();
        move((w->width() - this->width()) / 2, w->height() - height() - 24);
    }
    QLabel* m_label;
};

SnackBar* findSnack(const QWidget* page)
{
    if (!page)
        return nullptr;
    const QWidget* window = page->window();
    for (QObject* child : window->children())
        if (child->objectName() == QLatin1String(kSnackName))
            if (auto* bar = dynamic_cast<SnackBar*>(child); bar && !bar->property("kavoGone").toBool())
                return bar;
    return nullptr;
}

} // namespace

void showSnackBar(QWidget* page, const QString& text, int ms)
{
    if (!page)
        return;
    if (SnackBar* old = findSnack(page)) {
        old->setProperty("kavoGone", true);
        old->hide();
        old->deleteLater();
    }
    new SnackBar(page->window(), text, ms);
}

QString currentSnackBarText(const QWidget* page)
{
    const SnackBar* bar = findSnack(page);
    return bar ? bar->text() : QString();
}

} // namespace kavo
