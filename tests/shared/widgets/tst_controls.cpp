#include "shared/widgets/controls.h"

#include "shared/widgets/clamped_label.h"
#include "shared/widgets/rounded_box.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Change = std::function<void(QLabel*)>;

// A plain QLabel set as makeLabel sets its own: the heights it gives are the ones to match.
QLabel* plainLike(const QLabel* made)
{
    auto* plain = new QLabel;
    plain->setTextFormat(made->textFormat());
    plain->setText(made->text());
    plain->setWordWrap(made->wordWrap());
    plain->setAlignment(made->alignment());
    plain->setFont(made->font());
    return plain;
}

// The largest difference of one colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A rounded box copied from its shared picture looks as the box drawn in place, wherever it
    // stands; where a copy could differ, it is drawn in place.
    void roundedBoxLooksAsDrawn_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPointF>("shift"); // of the painter, in the box's own units
        QTest::addColumn<qreal>("inset");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QPen>("pen");
        QTest::addColumn<QBrush>("brush");
        QTest::addColumn<bool>("copied");
        const QPen edge(QColor(20, 120, 200, 90), 1.2);
        const QBrush surface(QColor(255, 255, 255));
        QTest::newRow("card with an edge") << QSize(275, 128) << 1.0 << QPointF() << 0.6 << 16.0 << edge << surface << true;
        QTest::newRow("tinted square, no edge") << QSize(42, 42) << 1.0 << QPointF() << 0.0 << 14.0 << QPen(Qt::NoPen)
                                                << QBrush(QColor(200, 40, 90, 30)) << true;
        QTest::newRow("twice as fine") << QSize(120, 44) << 2.0 << QPointF() << 0.5 << 22.0 << edge << surface << true;
        QTest::newRow("a quarter finer, whole pixels")
            << QSize(80, 40) << 1.25 << QPointF() << 0.5 << 12.0 << edge << surface << true;
        QTest::newRow("between pixels") << QSize(120, 44) << 1.0 << QPointF(0.5, 0.25) << 0.6 << 12.0 << edge << surface
                                        << false;
        QTest::newRow("larger than a kept picture")
            << QSize(600, 500) << 1.0 << QPointF() << 0.6 << 16.0 << edge << surface << false;
        QLinearGradient gradient(0, 0, 100, 100);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        QTest::newRow("gradient") << QSize(100, 60) << 1.0 << QPointF() << 0.0 << 20.0 << QPen(Qt::NoPen)
                                  << QBrush(gradient) << false;
    }
    void roundedBoxLooksAsDrawn()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, scale);
        QFETCH(QPointF, shift);
        QFETCH(qreal, inset);
        QFETCH(qreal, radius);
        QFETCH(QPen, pen);
        QFETCH(QBrush, brush);
        QFETCH(bool, copied);
        // Two boxes side by side on a coloured ground: the first is drawn in place, the look being new,
        // the second copied from the picture then made for it.
        const QRect first(QPoint(4, 8), size), second = first.translated(size.width() + 8, 0);
        const QSize canvas(qRound((second.right() + 8) * scale), qRound((second.bottom() + 8) * scale));
        QList<bool> copies;
        const auto paint = [&](bool inPlace) {
            QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(QColor(230, 240, 250));
            QPainter p(&image);
            p.translate(shift);
            for (const QRect& area : {first, second}) {
                const QRectF shape = QRectF(area).adjusted(inset, inset, -inset, -inset);
                p.save();
                if (copied) // on whole pixels, as a widget's painter is clipped to it
                    p.setClipRect(area);
                if (inPlace) {
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setPen(pen);
                    p.setBrush(brush);
                    p.drawRoundedRect(shape, radius, radius);
                } else {
                    copies << kavo::paintRoundedBox(p, area, shape, radius, pen, brush);
                }
                p.restore();
            }
            return image;
        };
        const QImage drawn = paint(true), boxed = paint(false);
        QCOMPARE(copies, (QList<bool>{false, copied}));
        // Composed in another order, a pixel may round one step apart.
        QVERIFY2(largestDifference(drawn, boxed) <= 2, qPrintable(QString::number(largestDifference(drawn, boxed))));
    }

    // A label's answers (its height at a width, its preferred and least sizes) are kept for what it
    // shows, across labels: once one label is changed, a label made with what it shows now answers
    // as a plain QLabel made so does, and a label that still shows the old text keeps the old answers.
    void labelSizesFollowWhatItShows_data()
    {
        QTest::addColumn<Change>("change");
        const QString longer = u"نص أطول بكثير من السطر الواحد يلتف على أكثر من سطر عند هذا العرض الضيق"_s;
        QTest::newRow("text") << Change([longer](QLabel* l) { l->setText(longer); });
        QTest::newRow("text through the kit") << Change([longer](QLabel* l) { kavo::setLabelText(l, longer); });
        QTest::newRow("font") << Change(
            [](QLabel* l) { l->setFont(kavo::theme::font(kavo::theme::TextRole::headlineLarge)); });
        QTest::newRow("contents margins") << Change([](QLabel* l) { l->setContentsMargins(14, 12, 14, 12); });
        QTest::newRow("margin") << Change([](QLabel* l) { l->setMargin(9); });
        QTest::newRow("indent") << Change([](QLabel* l) { l->setIndent(80); });
        QTest::newRow("no wrapping") << Change([](QLabel* l) { l->setWordWrap(false); });
        QTest::newRow("least height") << Change([](QLabel* l) { l->setMinimumHeight(90); });
        QTest::newRow("greatest width") << Change([](QLabel* l) { l->setMaximumWidth(70); });
        QTest::newRow("frame") << Change([](QLabel* l) {
            l->setFrameStyle(QFrame::Box | QFrame::Plain);
            l->setLineWidth(6);
        });
        QTest::newRow("selectable") << Change([longer](QLabel* l) {
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            l->setText(longer);
        });
    }
    void labelSizesFollowWhatItShows()
    {
        QFETCH(Change, change);
        const auto answers = [](const QLabel* l) {
            return QList<QVariant>{l->heightForWidth(60), l->heightForWidth(120), l->sizeHint(), l->minimumSizeHint()};
        };
        const auto label = [](const QString& text) {
            return std::unique_ptr<QLabel>(kavo::makeLabel(text, kavo::theme::TextRole::bodyMedium));
        };
        // A text of this row only: the first label to show it works its answers out itself.
        const QString text = u"مبيعات الشهر\tمن العملاء "_s + QString::fromLatin1(QTest::currentDataTag());
        const std::unique_ptr<QLabel> first = label(text);
        const QList<QVariant> before = answers(first.get());
        for (const int width : {120, 60, 120})
            QCOMPARE(first->heightForWidth(width), std::unique_ptr<QLabel>(plainLike(first.get()))->heightForWidth(width));
        QCOMPARE(before, answers(std::unique_ptr<QLabel>(plainLike(first.get())).get()));

        change(first.get());
        (void)answers(first.get());
        const std::unique_ptr<QLabel> changed = label(text);
        change(changed.get());
        const std::unique_ptr<QLabel> plain(plainLike(changed.get()));
        change(plain.get());
        QCOMPARE(answers(changed.get()), answers(plain.get()));
        QVERIFY(answers(changed.get()) != before); // the change shows
        QCOMPARE(answers(label(text).get()), before);
    }

    // A clamped label's preferred size, once asked, follows its line limit and its font: it is the
    // size a label made afresh with them gives.
    void clampedSizeFollowsLimitAndFont_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<kavo::theme::TextRole>("role");
        QTest::newRow("fewer lines") << 1 << kavo::theme::TextRole::bodySmall;
        QTest::newRow("larger font") << 6 << kavo::theme::TextRole::headlineLarge;
    }
    void clampedSizeFollowsLimitAndFont()
    {
        QFETCH(int, lines);
        QFETCH(kavo::theme::TextRole, role);
        const QString text =
            u"متابعة الفواتير المستحقة على العملاء والمدفوعات المتأخرة وما تبقى منها حتى نهاية الشهر "_s.repeated(3);
        const QColor ink = Qt::black;
        ClampedLabel label(text, kavo::theme::TextRole::bodySmall, 400, ink, 6);
        const QSize before = label.sizeHint();
        label.setMaxLines(lines);
        label.setFont(kavo::theme::font(role, 400));
        const ClampedLabel fresh(text, role, 400, ink, lines);
        QCOMPARE(label.sizeHint(), fresh.sizeHint());
        QCOMPARE(label.minimumSizeHint(), fresh.minimumSizeHint());
        QVERIFY(label.sizeHint() != before);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TestControls test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_controls.moc"
