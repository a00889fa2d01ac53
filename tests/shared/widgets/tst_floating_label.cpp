#include "shared/widgets/floating_label.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/two_card_row.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows `window` active with the keyboard focus on `holder`, away from the field under test.
bool showWithFocusOn(QWidget& window, QWidget* holder)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    holder->setFocus();
    return QTest::qWaitFor([&] { return holder->hasFocus(); });
}

} // namespace

class TestFieldLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With the application's style sheet, as the client runs.
    void initTestCase() { kavo::theme::applyAppTheme(*qobject_cast<QApplication*>(QCoreApplication::instance())); }

    void labelRestsInsideAndFloatsOnFocusOrText()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        field->setPlaceholderText(u"مثال: 100"_s);
        auto* other = new QLineEdit;
        column->addWidget(field);
        column->addWidget(other);
        auto* label = new QLabel(u"الكود"_s);
        kavo::floatLabel(label, field);
        window.resize(400, 200);
        QVERIFY(showWithFocusOn(window, other));

        QCOMPARE(label->parentWidget(), field);
        QCOMPARE(field->accessibleName(), u"الكود"_s);
        const auto floating = [&] { return label->property("floating").toBool(); };
        QVERIFY(!floating());
        QVERIFY(field->placeholderText().isEmpty()); // the resting label stands where the hint would
        const int restingY = label->y();

        field->setFocus();
        QTRY_VERIFY(floating());
        QVERIFY(label->y() < restingY);
        QCOMPARE(field->placeholderText(), u"مثال: 100"_s);

        other->setFocus();
        QTRY_VERIFY(!floating());
        QCOMPARE(label->y(), restingY);

        field->setText(u"12"_s);
        QVERIFY(floating());
        field->clear();
        QVERIFY(!floating());
    }

    // A field that already holds text when it is first laid out (a form filled before it is shown)
    // shows its caption floating above the text, inside the field and clear of its icon.
    void labelOfAFieldFilledBeforeShowingFloatsInSight_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("right to left") << Qt::RightToLeft;
        QTest::newRow("left to right") << Qt::LeftToRight;
    }

    void labelOfAFieldFilledBeforeShowingFloatsInSight()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QWidget window;
        window.setLayoutDirection(direction);
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        QPixmap glyph(16, 16);
        glyph.fill(Qt::black);
        field->addAction(QIcon(glyph), QLineEdit::LeadingPosition);
        column->addWidget(field);
        // Focus stays elsewhere, so only the text can float the caption.
        auto* other = new QLineEdit;
        column->addWidget(other);
        auto* label = new QLabel(u"اسم المستخدم"_s);
        kavo::floatLabel(label, field);
        field->setText(u"admin"_s);
        window.resize(420, 160);
        QVERIFY(showWithFocusOn(window, other));

        QVERIFY(label->isVisible());
        QVERIFY(label->property("floating").toBool());
        const QRect inside = field->rect();
        QVERIFY2(inside.contains(label->geometry()), "the caption lies inside its field");
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        QVERIFY(label->y() + label->height() <= field->height() / 2 + 4); // above the text, not on it
        // clear of the leading icon, which stands at the reading start
        const int iconEdge = direction == Qt::RightToLeft ? field->width() - 16 : 16;
        if (direction == Qt::RightToLeft)
            QVERIFY(label->geometry().right() < iconEdge);
        else
            QVERIFY(label->geometry().left() > iconEdge);
    }

    // A form may fill a field without signals (a restored draft, a loaded record), before its
    // window shows or while it is shown: the caption still floats, small, above the text.
    void captionFloatsForTextSetWithoutSignals_data()
    {
        QTest::addColumn<bool>("signalsBlocked");
        QTest::addColumn<bool>("whileShown");
        QTest::newRow("before showing") << false << false;
        QTest::newRow("before showing, signals blocked") << true << false;
        QTest::newRow("while shown, signals blocked") << true << true;
    }

    // Emptied without signals while shown: the caption rests inside the field again.
    void captionRestsForTextClearedWithoutSignals()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        auto* other = new QLineEdit;
        column->addWidget(field);
        column->addWidget(other);
        auto* label = new QLabel(u"السعر"_s);
        kavo::floatLabel(label, field);
        field->setText(u"12.5"_s);
        window.resize(360, 160);
        QVERIFY(showWithFocusOn(window, other));
        QVERIFY(label->property("floating").toBool());
        {
            const QSignalBlocker quiet(field);
            field->clear();
        }
        QTRY_VERIFY(!label->property("floating").toBool());
        QCOMPARE(field->textMargins().top(), 0);
    }

    void captionFloatsForTextSetWithoutSignals()
    {
        QFETCH(bool, signalsBlocked);
        QFETCH(bool, whileShown);
        auto* field = new QLineEdit;
        auto* label = new QLabel(u"السعر"_s);
        kavo::floatLabel(label, field);
        const auto fill = [&] {
            field->blockSignals(signalsBlocked);
            field->setText(u"12.5"_s);
            field->blockSignals(false);
        };
        if (!whileShown)
            fill();

        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        // Focus stays elsewhere, so only the text can float the caption.
        auto* other = new QLineEdit;
        column->addWidget(other);
        window.resize(360, 160);
        QVERIFY(showWithFocusOn(window, other));
        if (whileShown)
            fill();

        const QFont small = kavo::theme::font(kavo::theme::TextRole::labelSmall, 700);
        QTRY_VERIFY(label->property("floating").toBool());
        QCOMPARE(label->font().pixelSize(), small.pixelSize());
        QCOMPARE(label->font().weight(), small.weight());
        QVERIFY(label->y() + label->height() <= field->height() / 2 + 4);
        QCOMPARE(field->textMargins().top(), 14); // the text sits under the caption
    }

    // A screen may set a field's hint after its caption came (a captioned field built by the kit,
    // its hint by the screen): the hint shows whenever the caption floats, never under the resting
    // caption, and a later hint replaces it.
    void hintSetAfterTheCaptionShowsWhileFloating_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before the caption") << u"before"_s;
        QTest::newRow("before showing") << u"hidden"_s;
        QTest::newRow("while the caption rests") << u"resting"_s;
        QTest::newRow("while the caption floats") << u"floating"_s;
    }
    void hintSetAfterTheCaptionShowsWhileFloating()
    {
        QFETCH(QString, when);
        const QString hint = u"YYYY-MM-DD"_s;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        auto* other = new QLineEdit;
        column->addWidget(field);
        column->addWidget(other);
        if (when == u"before"_s)
            field->setPlaceholderText(hint);
        kavo::floatLabel(new QLabel(u"من تاريخ"_s), field);
        if (when == u"hidden"_s)
            field->setPlaceholderText(hint);
        window.resize(360, 160);
        QVERIFY(showWithFocusOn(window, other));
        if (when == u"floating"_s) {
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
        }
        if (when == u"resting"_s || when == u"floating"_s)
            field->setPlaceholderText(hint);

        if (when != u"floating"_s) {
            // Resting: the caption stands where the hint would; nothing is drawn under it.
            QTest::qWait(20);
            QVERIFY(field->placeholderText().isEmpty());
            field->setFocus();
        }
        QTRY_COMPARE(field->placeholderText(), hint);
        other->setFocus();
        QTRY_VERIFY(field->placeholderText().isEmpty());
        field->setFocus();
        QTRY_COMPARE(field->placeholderText(), hint);

        field->setPlaceholderText(u"مثال: 2025-01-31"_s);
        other->setFocus();
        QTRY_VERIFY(field->placeholderText().isEmpty());
        field->setFocus();
        QTRY_COMPARE(field->placeholderText(), u"مثال: 2025-01-31"_s);
    }

    void cardPairIsFourteenApart_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("side by side") << 760;
        QTest::newRow("one under the other") << 500;
    }

    void cardPairIsFourteenApart()
    {
        QFETCH(int, width);
        auto* first = new QWidget;
        auto* second = new QWidget;
        first->setMinimumHeight(40);
        second->setMinimumHeight(40);
        TwoCardRow row(first, second);
        row.resize(width, 200);
        row.show();
        const bool sideBySide = width >= 760;
        QTRY_COMPARE(row.sideBySide(), sideBySide);
        QTRY_COMPARE(first->width(), sideBySide ? (width - 14) / 2 : width);
        const QRect a = first->geometry();
        const QRect b = second->geometry();
        if (sideBySide)
            QCOMPARE(a.left() < b.left() ? b.left() - a.right() - 1 : a.left() - b.right() - 1, 14);
        else
            QCOMPARE(b.top() - a.bottom() - 1, 14);
    }
};

QTEST_MAIN(TestFieldLayout)
#include "tst_floating_label.moc"
