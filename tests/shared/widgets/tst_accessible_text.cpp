// What a screen reader hears of a card and of the buttons every card repeats.

#include "shared/widgets/accessible_text.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/tap_card.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class TestAccessibleText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The figures in reading order, as shown: the title is left to the name, hidden parts and the
    // texts of the card's own buttons are left out, an isolated date reads as its text.
    void cardDescriptionIsWhatItShows()
    {
        TapCard card(u"شركة النور"_s);
        QVBoxLayout* column = card.column();
        column->addWidget(kavo::makeLabel(u"شركة النور"_s, kavo::theme::TextRole::titleMedium));
        column->addWidget(kavo::makeLabel(u"فاتورة #12 • "_s + QChar(0x2066) + u"2024-05-01"_s + QChar(0x2069),
                                          kavo::theme::TextRole::bodySmall));
        auto* badges = new QWidget;
        auto* row = new QHBoxLayout(badges);
        row->addWidget(new SoftBadge(u"مدفوعة جزئيًا"_s, Qt::darkYellow));
        row->addWidget(new SoftBadge(u"الإجمالي 100.00\u00A0ج.م"_s, Qt::gray));
        column->addWidget(badges);
        QLabel* hidden = kavo::makeLabel(u"لا يظهر"_s, kavo::theme::TextRole::bodySmall);
        hidden->hide();
        column->addWidget(hidden);
        auto* arrow = new QLabel; // a picture: no text
        column->addWidget(arrow);
        QPushButton* edit = kavo::makeOutlinedButton(u"تعديل"_s);
        auto* inner = new QHBoxLayout(edit);
        inner->addWidget(kavo::makeLabel(u"داخل الزر"_s, kavo::theme::TextRole::bodySmall));
        column->addWidget(edit);
        column->addWidget(kavo::makeLabel(u"40%"_s, kavo::theme::TextRole::bodySmall));
        card.finish();

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&card);
        QCOMPARE(iface->text(QAccessible::Name), u"شركة النور"_s);
        QCOMPARE(iface->text(QAccessible::Description),
                 u"فاتورة #12 • 2024-05-01، مدفوعة جزئيًا، الإجمالي 100.00\u00A0ج.م، 40%"_s);
    }

    // A word of the title that is also a figure is still said: only whole parts of the name go.
    void aFigureInsideTheTitleIsStillSaid()
    {
        SectionCard card(nullptr);
        card.setAccessibleName(u"بند 10"_s);
        auto* column = new QVBoxLayout;
        card.layout()->addItem(column);
        QLabel* one = kavo::makeLabel(u"1"_s, kavo::theme::TextRole::bodySmall, 0, Qt::black, &card);
        QLabel* ten = kavo::makeLabel(u"10"_s, kavo::theme::TextRole::bodySmall, 0, Qt::black, &card);
        column->addWidget(one);
        column->addWidget(ten);
        kavo::describeByContent(&card);
        QCOMPARE(card.accessibleDescription(), u"1"_s);
    }

    void repeatedButtonsNameTheirRecord()
    {
        QPushButton* edit = kavo::makeOutlinedButton(u"تعديل"_s);
        kavo::nameForRecord(edit, u"فاتورة #12"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), u"تعديل — فاتورة #12"_s);
        QCOMPARE(edit->text(), u"تعديل"_s);
        // Named again for another record (a line that changed its product), not appended.
        kavo::nameForRecord(edit, u"فاتورة #13"_s);
        QCOMPARE(edit->accessibleName(), u"تعديل — فاتورة #13"_s);
        kavo::nameForRecord(edit, u"  "_s);
        QCOMPARE(edit->accessibleName(), u"تعديل"_s);

        // An icon-only button keeps its own name first.
        QToolButton* remove = kavo::makeIconButton(kavo::IconKind::trash, u"حذف الصندوق"_s);
        kavo::nameForRecord(remove, u"الخزنة الرئيسية"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name), u"حذف الصندوق — الخزنة الرئيسية"_s);
        kavo::nameForRecord(remove, u"صندوق المبيعات"_s);
        QCOMPARE(remove->accessibleName(), u"حذف الصندوق — صندوق المبيعات"_s);
        delete edit;
        delete remove;
    }
};

QTEST_MAIN(TestAccessibleText)
#include "tst_accessible_text.moc"
