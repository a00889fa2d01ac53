/*
 * Builds each shared display widget directly, usually without showing it, and reads the result
 * back from its child labels, properties and callbacks. Text checks go through labelTexts, so they
 * compare the complete list of labels and their order, and an extra or missing label fails as
 * surely as a wrong word. A slot ending in _data fills the rows for the slot of the same name,
 * which Qt Test then runs once per row. Callback checks collect what was reported in local
 * variables captured by reference. The theme slot changes the whole application, and what it sets
 * stays in place for the slots after it.
 */
#include "shared/theme/app_theme.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/metric_tile.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

using namespace kavo;
using namespace Qt::StringLiterals;

namespace {
// Searches recursively and returns texts in object-tree order, which need not be the order on
// screen. Hidden labels are listed too, so a text missing from the result means there is no such
// label, not merely an invisible one.
QStringList labelTexts(const QWidget& w)
{
    QStringList texts;
    for (const QLabel* label : w.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}
} // namespace

class TestStateViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void themeBringsItsFont()
    {
        // The theme has to be applied first: the two checks below look at the application's font
        // database and at its default font.
        theme::applyAppTheme(*qApp);
        QVERIFY(QFontDatabase::families().contains(u"Tajawal"_s));
        // QFontInfo reports the font that was really resolved, not the one asked for, so a silent
        // fallback to another family fails here.
        QCOMPARE(QFontInfo(QApplication::font()).family(), u"Tajawal"_s);
        // Two separate builds must compare equal, so building the theme depends on nothing that
        // changes between calls.
        QVERIFY(theme::buildAppTheme() == theme::buildAppTheme());
    }

    void infoRowValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // The dash stands in only for an empty value. The next row shows that a single space is
        // not trimmed to empty and reaches the label as it is.
        QTest::newRow("empty shows a dash") << QString() << QString(QChar(0x2014));
        QTest::newRow("a space stays a space") << u" "_s << u" "_s;
        QTest::newRow("text") << u"القاهرة"_s << u"القاهرة"_s;
    }
    void infoRowValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        InfoRow row(u"العنوان"_s, value);
        QCOMPARE(labelTexts(row), (QStringList{u"العنوان"_s, shown}));
        QCOMPARE(row.findChildren<QLabel*>().first()->width() <= InfoRow::labelWidth, true);
    }

    // A QLabel defaults to Qt::AutoText, which renders text that looks like HTML. Every label in
    // these widgets must therefore be set to PlainText explicitly, and a label newly added to one
    // of them falls under the same rule.
    void serverTextIsNeverRichText()
    {
        const QString markup = u"<b>عميل</b><img src=x>"_s;
        InfoRow row(u"الاسم"_s, markup);
        ErrorView error(markup, [] {});
        SectionHeader header(markup, markup);
        for (QWidget* w : std::initializer_list<QWidget*>{&row, &error, &header})
            for (const QLabel* label : w->findChildren<QLabel*>())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        // The markup must arrive character for character, with its tags neither stripped nor
        // escaped.
        QVERIFY(labelTexts(row).contains(markup));
    }

    void sectionHeaderLeavesOutBlankSubtitle_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<int>("labels");
        // A subtitle of spaces counts as blank, unlike an info row's value: only the title label
        // is made, hence 1. Real text gives title plus subtitle, hence 2.
        QTest::newRow("three spaces") << u"   "_s << 1;
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("text") << u"تفاصيل"_s << 2;
    }
    void sectionHeaderLeavesOutBlankSubtitle()
    {
        QFETCH(QString, subtitle);
        QFETCH(int, labels);
        SectionHeader header(u"العنوان"_s, subtitle);
        QCOMPARE(int(header.findChildren<QLabel*>().size()), labels);
        QVERIFY(header.findChildren<SoftBadge*>().isEmpty());
        // The badge is created without a parent. Finding it below the header shows that the header
        // took it into its object tree and will delete it.
        SectionHeader withBadge(u"العنوان"_s, subtitle, new SoftBadge(u"جديد"_s, Qt::red));
        QCOMPARE(withBadge.findChildren<SoftBadge*>().size(), 1);
    }

    void progress_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("line");
        // Values are clamped to 0..1 before use: 1.7 gives a full bar and 100, -0.2 an empty bar
        // and 0.
        QTest::newRow("over one is full") << 1.7 << 1.0 << u"نسبة الإنجاز 100٪"_s;
        QTest::newRow("below zero is empty") << -0.2 << 0.0 << u"نسبة الإنجاز 0٪"_s;
        // Only the text is rounded; the bar keeps the exact fraction. 0.125 is 12.5 per cent and
        // reads 13, while 0.4449 is 44.49 per cent and reads 44.
        QTest::newRow("half a per cent rounds up") << 0.125 << 0.125 << u"نسبة الإنجاز 13٪"_s;
        QTest::newRow("just under a half rounds down") << 0.4449 << 0.4449 << u"نسبة الإنجاز 44٪"_s;
    }
    void progress()
    {
        QFETCH(double, progress);
        QFETCH(double, bar);
        QFETCH(QString, line);
        // The line is checked on its own first and then inside the card, so a failure tells the
        // formatting apart from the card's use of it.
        QCOMPARE(progressLine(progress), line);
        ProgressInsightCard card(u"التحصيل"_s, u"10"_s, progress, u"  "_s, IconKind::receipt, Qt::darkGreen);
        QCOMPARE(card.findChild<ProgressBar*>()->fraction(), bar);
        // title, value and line; the blank caption is left out
        QCOMPARE(labelTexts(card), (QStringList{u"التحصيل"_s, u"10"_s, line}));
    }

    void introCardStats()
    {
        PageIntroCard bare(u"المبيعات"_s, u"ملخص"_s, IconKind::receipt, {}, nullptr, Qt::darkGreen, Qt::green);
        QCOMPARE(labelTexts(bare), (QStringList{u"المبيعات"_s, u"ملخص"_s}));
        auto* trailing = new QPushButton(u"تعديل"_s);
        PageIntroCard full(u"المبيعات"_s, u"ملخص"_s, IconKind::receipt, {{u"الإجمالي"_s, u"5"_s}, {u"المدفوع"_s, u"3"_s}},
                           trailing, Qt::darkGreen, Qt::green);
        // Each stat adds its label and then its value. The trailing button's text is absent
        // because a QPushButton is not a QLabel.
        QCOMPARE(labelTexts(full), (QStringList{u"المبيعات"_s, u"ملخص"_s, u"الإجمالي"_s, u"5"_s, u"المدفوع"_s, u"3"_s}));
        // The card becomes the parent of the button passed in, so the caller must not delete it.
        QCOMPARE(trailing->parentWidget(), &full);
    }

    // Figures that follow typing change the cards in place: the same labels, new texts and colours.
    void cardsChangeInPlace()
    {
        PageIntroCard intro(u"المبيعات"_s, u"ملخص"_s, IconKind::receipt, {{u"البنود"_s, u"1"_s}, {u"الإجمالي"_s, u"5"_s}},
                            nullptr, Qt::darkGreen, Qt::green);
        // Keeps the label pointers, so that the comparison after the updates fails if the card
        // rebuilt its labels, even with the right texts.
        const QList<QLabel*> introLabels = intro.findChildren<QLabel*>();
        // Stat indexes start at 0, so 1 is the second stat, whose value goes from 5 to 7.
        intro.setStatValue(1, u"7"_s);
        intro.setStatValue(2, u"ignored"_s); // no third stat
        QCOMPARE(intro.findChildren<QLabel*>(), introLabels);
        QCOMPARE(labelTexts(intro), (QStringList{u"المبيعات"_s, u"ملخص"_s, u"البنود"_s, u"1"_s, u"الإجمالي"_s, u"7"_s}));

        ProgressInsightCard card(u"التحصيل"_s, u"10"_s, 0.2, u" "_s, IconKind::receipt, Qt::darkGreen);
        auto* bar = card.findChild<ProgressBar*>();
        card.setFigures(u"20"_s, 1.4, u"المتبقي 0"_s, Qt::red);
        // The caption was blank at construction and had no label. It is created by this update, so
        // it comes last in object order although the layout places it above the bar.
        QCOMPARE(labelTexts(card), (QStringList{u"التحصيل"_s, u"20"_s, u"نسبة الإنجاز 100٪"_s, u"المتبقي 0"_s}));
        QCOMPARE(card.findChild<ProgressBar*>(), bar);
        QCOMPARE(bar->fraction(), 1.0);
        QCOMPARE(bar->color(), QColor(Qt::red));
        // The caption stands between the value and the bar, and goes again when blank.
        auto* caption = card.findChildren<QLabel*>().last();
        QCOMPARE(card.layout()->indexOf(caption) + 1, card.layout()->indexOf(bar));
        // Index 2 is the progress line, after title and value; it takes the new colour along with
        // the bar.
        QCOMPARE(card.findChildren<QLabel*>().at(2)->palette().color(QPalette::WindowText), QColor(Qt::red));
        // -1 is clamped to 0 and the null caption counts as blank. The caption label is hidden,
        // not deleted, so the pointer is still valid below. Asking isVisible() would prove
        // nothing, as the card itself is never shown.
        card.setFigures(u"20"_s, -1, QString(), Qt::red);
        QVERIFY(caption->isHidden());
        QCOMPARE(bar->fraction(), 0.0);
    }

    void metricTileAndCard()
    {
        MetricTile tile(u"العملاء"_s, u"12"_s, Qt::blue);
        QCOMPARE(labelTexts(tile), (QStringList{u"العملاء"_s, u"12"_s}));
        auto* child = new QLabel(u"x"_s);
        SectionCard card(child);
        QCOMPARE(card.child(), child);
        // 18 on each side is the padding a card gets when the caller names none.
        QCOMPARE(card.layout()->contentsMargins(), QMargins(18, 18, 18, 18));
    }

    void errorViewRetries()
    {
        // Declared before the view, so the counter outlives the callback that refers to it.
        int runs = 0;
        ErrorView view(u"تعذر الاتصال"_s, [&] { ++runs; });
        QCOMPARE(view.retryButton()->text(), u"إعادة المحاولة"_s);
        view.retryButton()->click();
        QCOMPARE(runs, 1);
    }

    void searchField()
    {
        QStringList submitted;
        SearchField field(u"ابحث"_s, [&](const QString& text) { submitted << text; });
        // The first constructor argument also becomes the name a screen reader reads.
        QCOMPARE(field.accessibleName(), u"ابحث"_s);
        // Clearing an empty field still submits "" once.
        field.clearAction()->trigger();
        // A list holding one empty string is not an empty list: this demands exactly one
        // submission.
        QCOMPARE(submitted, QStringList{QString()});
        // Typing runs nothing; Enter submits the text unchanged.
        field.setText(u" قلم "_s);
        QCOMPARE(submitted.size(), 1);
        QTest::keyClick(&field, Qt::Key_Return);
        QCOMPARE(submitted, (QStringList{QString(), u" قلم "_s}));
        field.clearAction()->trigger();
        QCOMPARE(field.text(), QString());
        QCOMPARE(submitted.last(), QString());
        // The three submissions are the first clear, Enter and the second clear. Emptying the
        // field through the action must not submit twice.
        QCOMPARE(submitted.size(), 3);
    }
};

// Supplies main() with a QApplication, which widgets and qApp need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestStateViews)
#include "tst_state_views.moc"
