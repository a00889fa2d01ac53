// Usage: kavo_screenshots OUTPUT_DIR [NAME...]
// Renders the named sample screens (all when none is named) to OUTPUT_DIR/NAME.png.
#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/info_row.h"
#include "shared/widgets/states/metric_tile.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace kavo;
using namespace Qt::StringLiterals;

namespace {

QWidget* pageFrame(QWidget* body)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeScrollPage(body));
    return page;
}

QWidget* kit()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto* edit = makeIconButton(IconKind::edit, u"تعديل"_s, Qt::white);
    column->addWidget(new PageIntroCard(u"لوحة المبيعات"_s, u"ملخص الفواتير والتحصيل خلال الفترة الحالية."_s,
                                        IconKind::receipt,
                                        std::vector<IntroStat>{{u"إجمالي المبيعات"_s, formatCurrency(1234567.891)},
                                                               {u"المدفوع"_s, formatCurrency(845000.5)},
                                                               {u"عدد الفواتير"_s, formatCompactNumber(1520)}},
                                        edit, QColor::fromRgba(0xFF0F5F52), QColor::fromRgba(0xFF2E8B76)));
    column->addWidget(new SearchField(u"ابحث باسم العميل أو رقم الفاتورة"_s, [](const QString&) {}));
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    grid->addWidget(new MetricTile(u"العملاء"_s, formatCompactNumber(248), QColor::fromRgba(0xFF0F5F52)), 0, 0);
    grid->addWidget(new MetricTile(u"المتبقي"_s, formatCurrency(-75), QColor::fromRgba(0xFFB55D4C)), 0, 1);
    grid->addWidget(new MetricTile(u"المخزون"_s, formatCompactNumber(1500000.0), QColor::fromRgba(0xFF5A6F8C)), 0, 2);
    column->addLayout(grid);
    column->addWidget(new ProgressInsightCard(u"نسبة التحصيل"_s, formatCurrency(845000.5), 0.684,
                                              u"من إجمالي فواتير هذا الشهر."_s, IconKind::dashboard,
                                              QColor::fromRgba(0xFFB7791F)));
    auto* details = new QWidget;
    auto* detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    detailsColumn->addWidget(new SectionHeader(u"بيانات المورد"_s, u"معلومات التواصل الأساسية."_s,
                                               new SoftBadge(u"نشط"_s, QColor::fromRgba(0xFF1B6D60))));
    detailsColumn->addWidget(new InfoRow(u"المسؤول"_s, u"أحمد علي"_s));
    detailsColumn->addWidget(makeDivider());
    detailsColumn->addWidget(new InfoRow(u"الهاتف"_s, u"01001234567"_s));
    detailsColumn->addWidget(makeDivider());
    detailsColumn->addWidget(new InfoRow(u"البريد"_s, QString()));
    column->addWidget(new SectionCard(details));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeFilledButton(u"حفظ المورد"_s));
    buttons->addWidget(makeOutlinedButton(u"إلغاء"_s));
    auto* chip = makeChip(u"متاح"_s);
    chip->setChecked(true);
    buttons->addWidget(chip);
    buttons->addWidget(makeChip(u"مباع"_s));
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return pageFrame(body);
}

QWidget* states()
{
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(16);
    grid->addWidget(new SectionCard(new LoadingView(u"جاري تحميل بيانات المورد..."_s)), 0, 0);
    grid->addWidget(new SectionCard(new ErrorView(u"تعذر الاتصال بالخادم. تحقق من الشبكة ثم أعد المحاولة."_s, [] {})), 0, 1);
    grid->addWidget(new SectionCard(new EmptyView(u"لا توجد فواتير شراء مرتبطة بهذا المورد."_s)), 1, 0);
    grid->addWidget(new SectionCard(new ForbiddenView(u"صلاحياتك لا تسمح بعرض المبيعات."_s)), 1, 1);
    return pageFrame(body);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    theme::applyAppTheme(app);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: kavo_screenshots OUTPUT_DIR [NAME...]\n";
        return 2;
    }
    const QMap<QString, std::function<QWidget*()>> screens{
        {u"kit"_s, kit},
        {u"states"_s, states},
    };
    QDir out(args.first());
    out.mkpath(u"."_s);
    const QStringList names = args.size() > 1 ? args.mid(1) : screens.keys();
    for (const QString& name : names) {
        if (!screens.contains(name)) {
            QTextStream(stderr) << "unknown screen: " << name << "\n";
            return 2;
        }
        QWidget* w = screens.value(name)();
        w->resize(900, 1000);
        w->show();
        QApplication::processEvents();
        w->grab().save(out.filePath(name + u".png"_s));
        delete w;
    }
    return 0;
}
