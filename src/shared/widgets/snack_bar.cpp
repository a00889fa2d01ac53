#include "shared/widgets/snack_bar.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <deque>

using namespace kavo;

namespace {

class SnackBarHost : public QWidget {
public:
    explicit SnackBarHost(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("kavoSnackBar"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(20, 14, 20, 14);
        m_label = makeLabel(QString(), theme::TextRole::bodyMedium, 500, theme::color(theme::colors::onBrand));
        m_label->setAccessibleName(QStringLiteral("إشعار"));
        layout->addWidget(m_label);
        window->installEventFilter(this);
        hide();
    }

    void enqueue(const QString& text, int durationMs)
    {
        m_queue.push_back({text, durationMs});
        if (!m_showing)
            showNext();
    }

    QString currentText() const { return m_label->text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize && m_showing)
            place();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::colors::snackBar));
        p.drawRoundedRect(QRectF(rect()), 14, 14);
    }

private:
    struct Message {
        QString text;
        int durationMs;
    };

    void showNext()
    {
        if (m_queue.empty()) {
            m_showing = false;
            hide();
            return;
        }
        const Message next = m_queue.front();
        m_queue.pop_front();
        m_showing = true;
        m_label->setText(next.text);
        place();
        show();
        raise();
        QTimer::singleShot(next.durationMs, this, [this] { showNext(); });
    }

    void place()
    {
        const QWidget* window = parentWidget();
        const int width = qMin(560, window->width() - 32);
        m_label->setFixedWidth(qMax(80, width - 40));
        adjustSize();
        const int height = sizeHint().height();
        // Floats above the shell's navigation bar.
        const int bottom = window->height() > 320 ? 96 : 16;
        setGeometry((window->width() - width) / 2, window->height() - bottom - height, width, height);
    }

    QLabel* m_label;
    std::deque<Message> m_queue;
    bool m_showing = false;
};

} // namespace

void kavo::showSnackBar(QWidget* anchor, const QString& text, int durationMs)
{
    if (!anchor)
        return;
    QWidget* window = anchor->window();
    auto* host = window->findChild<SnackBarHost*>(QStringLiteral("kavoSnackBar"), Qt::FindDirectChildrenOnly);
    if (!host)
        host = new SnackBarHost(window);
    host->enqueue(text, durationMs);
}
