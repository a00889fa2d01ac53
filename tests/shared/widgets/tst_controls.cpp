#include "shared/widgets/controls.h"

#include "shared/widgets/clamped_label.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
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

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
