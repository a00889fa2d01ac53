// The long list builds only the rows near the view, keeps each row's height, and keeps every
// card reachable by keyboard and screen reader under its own name.

#include "shared/widgets/long_list.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A card of one to three lines, with a button named after it.
QWidget* card(int row)
{
    // Made without a parent, so whoever takes the card owns it. The layout gives the labels and
    // the button to the frame.
    auto* frame = new QFrame;
    const QString title = u"بطاقة "_s + QString::number(row);
    frame->setAccessibleName(title);
    auto* column = new QVBoxLayout(frame);
    column->addWidget(new QLabel(title));
    // Rows 0, 1, 2, 3 get 0, 1, 2, 0 extra lines, so neighbours differ in height and a list
    // assuming one fixed height would fail.
    for (int i = 0; i < row % 3; ++i)
        column->addWidget(new QLabel(u"سطر إضافي"_s));
    auto* open = new QPushButton(u"فتح"_s);
    open->setAccessibleName(u"فتح "_s + title);
    column->addWidget(open);
    return frame;
}

// A list already on screen, whose builder counts its calls. The builder keeps a pointer to this
// object and runs again as rows come into view, so both must live equally long.
struct Shown {
    explicit Shown(int rows)
    {
        list.resize(420, 600);
        list.setRows(rows, [this](int row) {
            ++built;
            return card(row);
        });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus(); // not on a card: a focused card is never released
    }
    LongList list;
    int built = 0;
};

} // namespace

class TestLongList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void costDoesNotGrowWithRowsOutOfSight()
    {
        Shown few(100);
        Shown many(10000);
        QVERIFY(many.list.builtRowCount() > 0);
        QCOMPARE(many.list.builtRowCount(), few.list.builtRowCount());
        // Equal counts alone would also hold if both lists built 100 rows; this bound rules that
        // out.
        QVERIFY(many.list.builtRowCount() < 40);
        // Counts builder calls, so cards built and thrown away again would show up here.
        QCOMPARE(many.built, few.built);
    }

    void rowsKeepTheirHeightAsTheyComeAndGo()
    {
        Shown s(2000);
        QWidget* first = s.list.rowWidget(0);
        QVERIFY(first);
        // Copied, because the card is deleted once its row is released and the pointer must not be
        // used after that.
        const QRect firstGeometry = first->geometry();
        QWidget* last = s.list.showRow(1999);
        QVERIFY(last);
        QVERIFY(last->isVisible());
        QTRY_VERIFY(!s.list.rowWidget(0)); // released far out of view
        const int length = s.list.widget()->height();
        s.list.verticalScrollBar()->setValue(0);
        QWidget* again = s.list.rowWidget(0);
        QVERIFY(again);
        // Row 0 is a newly built card by now, so its place is compared, not its address.
        QCOMPARE(again->geometry(), firstGeometry);
        QCOMPARE(s.list.widget()->height(), length);
    }

    void theFocusedCardStaysWhenScrolledAway()
    {
        Shown s(2000);
        QPushButton* button = s.list.rowWidget(1)->findChild<QPushButton*>();
        button->setFocus();
        s.list.showRow(1500);
        // Lets pending events run, so a release that was only scheduled has happened before the
        // checks.
        QTest::qWait(0);
        // The very same widget, not a rebuilt one, which would have lost the focus and anything
        // typed.
        QCOMPARE(s.list.rowWidget(1), button->parentWidget());
        QCOMPARE(QApplication::focusWidget(), button);
        // The neighbour without focus is gone, which proves that releasing did take place.
        QVERIFY(!s.list.rowWidget(0));
    }

    void newRowsKeepTheReadersPlace()
    {
        Shown s(500);
        s.list.showRow(200);
        const int at = s.list.verticalScrollBar()->value();
        QVERIFY(at > 0);
        // Same count, new builder: the old cards are replaced while the scroll position has to
        // survive.
        s.list.setRows(500, [](int row) { return card(row); });
        QCOMPARE(s.list.verticalScrollBar()->value(), at);
        QVERIFY(s.list.rowWidget(200));
    }

    void keyboardStepsThroughEveryCard()
    {
        Shown s(60);
        // Without an active window there is no focus widget to send keys to.
        QApplication::setActiveWindow(&s.list);
        QVERIFY(QTest::qWaitForWindowActive(&s.list));
        auto* firstButton = s.list.rowWidget(0)->findChild<QPushButton*>();
        firstButton->setFocus(Qt::TabFocusReason);
        // Most of these rows are not built at the start, so each must exist by the time Tab leaves
        // the row before it. The button is the only stop in a card.
        for (int row = 1; row < 60; ++row) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused, qPrintable(QString::number(row)));
            QCOMPARE(focused->accessibleName(), u"فتح بطاقة "_s + QString::number(row));
            // Scrolled into view, so a sighted keyboard user sees where they are.
            const QRect inView(focused->mapTo(s.list.viewport(), QPoint()), focused->size());
            QVERIFY(s.list.viewport()->rect().contains(inView));
        }
    }

    // A row whose content grows takes its new height; the rows below move, none overlaps.
    void aRemeasuredRowPushesTheRowsBelow()
    {
        LongList list;
        list.resize(420, 600);
        // Guarded, since the list may delete the card that holds this label.
        QPointer<QLabel> grown;
        list.setRows(20, [&](int row) {
            QWidget* w = card(row);
            if (row == 1)
                grown = w->findChild<QLabel*>();
            return w;
        });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(grown);
        const int before = list.rowWidget(1)->height();
        const int nextTop = list.rowWidget(2)->geometry().top();
        grown->setText(u"سطر\nسطر\nسطر\nسطر"_s);
        list.remeasureRow(1);
        const int taller = list.rowWidget(1)->height() - before;
        QVERIFY(taller > 0);
        // The next row moves by exactly the growth: 30 pixels taller means 30 pixels lower.
        QCOMPARE(list.rowWidget(2)->geometry().top(), nextTop + taller);
        // Stops at the first row not built. QRect's bottom is top + height - 1, so a card at 0
        // with height 50 ends at 49 and one starting at 50 passes.
        for (int row = 1; row + 1 < 20 && list.rowWidget(row + 1); ++row)
            QVERIFY(list.rowWidget(row)->geometry().bottom() < list.rowWidget(row + 1)->geometry().top());
    }

    // The list of a combo box is a window of its own: Tab goes from the combo to the next card.
    void comboListsStayOutOfTheKeyboardChain()
    {
        // Qt warns when setTabOrder gets widgets of different windows. Set before the list exists,
        // so a warning at any later point fails the test.
        QTest::failOnWarning(QRegularExpression(u"setTabOrder"_s));
        LongList list;
        list.resize(420, 600);
        list.setRows(10, [](int row) {
            QWidget* w = card(row);
            if (row == 0) {
                auto* combo = new QComboBox;
                combo->addItems({u"أ"_s, u"ب"_s});
                (void)combo->view(); // its pop-up exists from now on
                // Added after the button, so the expected stops are button, combo, then the next
                // card's button.
                w->layout()->addWidget(combo);
            }
            return w;
        });
        list.show();
        QApplication::setActiveWindow(&list);
        QVERIFY(QTest::qWaitForWindowActive(&list));
        auto* combo = list.rowWidget(0)->findChild<QComboBox*>();
        QVERIFY(combo);
        list.rowWidget(0)->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), combo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->accessibleName(), u"فتح بطاقة 1"_s);
    }

    void builtCardsKeepTheirAccessibleNames()
    {
        Shown s(300);
        s.list.showRow(150);
        QWidget* w = s.list.rowWidget(150);
        QVERIFY(w);
        // Qt keeps ownership of the interface, so it is not deleted here. The name hides the
        // card() function for the rest of the slot.
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(w);
        QVERIFY(card);
        QCOMPARE(card->text(QAccessible::Name), u"بطاقة 150"_s);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w->findChild<QPushButton*>());
        QCOMPARE(button->text(QAccessible::Name), u"فتح بطاقة 150"_s);
        QVERIFY(button->actionInterface());
        // Nothing is connected to the button; this only shows that a press from a screen reader
        // can be carried out.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
};

QTEST_MAIN(TestLongList)
#include "tst_long_list.moc"
