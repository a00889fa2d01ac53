#include "shared/widgets/snack_bar.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <deque>

using namespace kavo;

namespace {

const QString hostName = QStringLiteral("kavoSnackBar");

// To accessibility tools the bar is an alert whose name is the message shown: a screen reader reads
// an alert as it appears, wherever the focus is.
class SnackBarAccessible : public QAccessibleWidget {
public:
    explicit SnackBarAccessible(QWidget* bar) : QAccessibleWidget(bar, QAccessible::AlertMessage) {}
};

QAccessibleInterface* snackBarFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->objectName() == hostName)
        return new SnackBarAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

class SnackBarHost : public QWidget {
public:
    explicit SnackBarHost(QWidget* window) : QWidget(window)
    {
        static const bool installed = [] {
            QAccessible::installFactory(&snackBarFactory);
            return true;
        }();
        Q_UNUSED(installed);
        // Named before anything can ask for its interface, so the factory knows it.
        setObjectName(hostName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(20, 14, 20, 14);
        m_label = makeLabel(QString(), theme::TextRole::bodyMedium, 500, theme::color(theme::colors::onBrand));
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
        // Hidden between two messages, so each one appears anew to a screen reader and is read.
        hide();
        setLabelText(m_label, next.text); // a server's message may be of any length
        // A screen reader reads what is shown (a very long message as cut for the bar).
        setAccessibleName(m_label->text());
        place();
        show();
        raise();
        QAccessibleEvent announcement(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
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
    auto* host = window->findChild<SnackBarHost*>(hostName, Qt::FindDirectChildrenOnly);
    if (!host)
        host = new SnackBarHost(window);
    host->enqueue(text, durationMs);
}
