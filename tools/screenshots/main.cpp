// Usage: kavo_screenshots OUTPUT_DIR [NAME...]
// Renders the named sample screens (all when none is named) to OUTPUT_DIR/NAME.png.
#include "app/router_view.h"
#include "shared/di/provider_container.h"
#include "shared/navigation/app_router.h"
#include "shared/scanner/barcode_scanner_page.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/floating_label.h"
#include "shared/widgets/form_dialog.h"
#include "shared/widgets/suggesting_text_field.h"
#include "shared/widgets/two_card_row.h"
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
#include <QLineEdit>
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

// Gives a body the scrolling page surface used by the sample screens. The layout makes its
// contents children of page, so deleting page frees the whole tree. The background is filled
// because a bare QWidget does not paint one by itself.
QWidget* pageFrame(QWidget* body)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeScrollPage(body));
    return page;
}

// Puts the shared widgets on one page with values chosen to vary the formatting: an amount with
// three decimals, a negative balance of -75, and counts from 248 to 1500000.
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
    // The search handler does nothing, since there is no list here to filter.
    column->addWidget(new SearchField(u"ابحث باسم العميل أو رقم الفاتورة"_s, [](const QString&) {}));
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    // All three tiles are in row 0. With the right-to-left direction set in main, column 0 is on
    // the right.
    grid->addWidget(new MetricTile(u"العملاء"_s, formatCompactNumber(248), QColor::fromRgba(0xFF0F5F52)), 0, 0);
    grid->addWidget(new MetricTile(u"المتبقي"_s, formatCurrency(-75), QColor::fromRgba(0xFFB55D4C)), 0, 1);
    grid->addWidget(new MetricTile(u"المخزون"_s, formatCompactNumber(1500000.0), QColor::fromRgba(0xFF5A6F8C)), 0, 2);
    column->addLayout(grid);
    // The fraction fits the amounts in the intro card: 845000.5 / 1234567.891 is about 0.684.
    // Adjust it if either amount changes.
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
    auto* notes = new QWidget;
    auto* notesColumn = new QVBoxLayout(notes);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    // The subtitle consists of spaces, so this header shows what becomes of a blank one, next to
    // the supplier header with a real subtitle and a badge.
    notesColumn->addWidget(new SectionHeader(u"آخر فاتورة"_s, u"   "_s));
    notesColumn->addWidget(new InfoRow(u"رقم الفاتورة"_s, u"INV-2024-0012"_s));
    notesColumn->addWidget(makeDivider());
    notesColumn->addWidget(new InfoRow(u"الإجمالي"_s, formatCurrency(1234.5)));
    notesColumn->addWidget(makeDivider());
    notesColumn->addWidget(new InfoRow(u"الحالة"_s, u"مدفوعة جزئيًا"_s));
    column->addWidget(new TwoCardRow(new SectionCard(details), new SectionCard(notes)));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeFilledButton(u"حفظ المورد"_s));
    buttons->addWidget(makeOutlinedButton(u"إلغاء"_s));
    // One chip is checked and the next is left as created, so both looks appear side by side.
    auto* chip = makeChip(u"متاح"_s);
    chip->setChecked(true);
    buttons->addWidget(chip);
    buttons->addWidget(makeChip(u"مباع"_s));
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Takes up the spare height, so the widgets above stay together at the top and are not spread
    // over a tall page.
    column->addStretch(1);
    return pageFrame(body);
}

// Places the loading, error, empty and forbidden views in a two-by-two grid so they can be
// compared in one picture. The error view's retry callback is empty, because nothing is being
// loaded.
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

// The shell around a screen, through the real router and view, for a user with the given rights.
QWidget* shellAround(std::function<QWidget*()> screen, const QStringList& permissions, const QString& role,
                     const QString& location)
{
    // Both objects are static so that they outlive the router and view returned to the caller.
    // They are shared by all shell screens and table is overwritten on each call, so an earlier
    // view should be gone before the next is built. main does this by deleting each widget after
    // its picture.
    static ProviderContainer container;
    static std::vector<nav::RouteDef> table;
    // The requested location is the one route that shows the sample screen. Its lambda copies
    // screen, since the parameter itself is gone once this function returns, while the route may
    // build its widget later.
    table = {
        {u"/splash"_s, {}, nav::RouteFrame::window, [](const nav::RouteArgs&) -> QWidget* { return new QWidget; }},
        {location, {}, nav::RouteFrame::shell, [screen](const nav::RouteArgs&) -> QWidget* { return screen(); }},
    };
    auto* router = new AppRouter(container, table);
    auto* view = new RouterView(*router);
    // The router has to be made first because the view takes it by reference. Making it a child of
    // the view afterwards ties their lifetimes: deleting the view also deletes the router, after
    // the view's own destructor has run.
    router->setParent(view);
    AppUser user;
    user.id = 1;
    user.username = u"sara"_s;
    user.role = role;
    user.permissions = permissions;
    // The signed-in state and the ready update state go in before the navigation, so location is
    // opened for this user with this role and these permissions.
    router->reset(AuthState{SessionStatus::authenticated, user, u"t"_s, std::nullopt},
                  AppUpdateState{AppUpdateStatus::ready, std::nullopt, std::nullopt});
    router->go(location);
    return view;
}

QWidget* scannerScreen()
{
    // A navigator with no effect, for a page that requires one. Its pushes finish immediately with
    // an empty std::any, so code awaiting a result carries on and does not hang.
    struct Nowhere : Navigator {
        void go(const QString&, std::any) override {}
        QCoro::Task<std::any> push(const QString&, std::any) override { co_return std::any{}; }
        QCoro::Task<std::any> pushPage(QWidget* page) override
        {
            // pushPage is handed a page that will never be shown, so it is deleted here to avoid a
            // leak.
            delete page;
            co_return std::any{};
        }
        void close(QWidget*, std::any) override {}
        QString currentLocation() const override { return {}; }
    };
    // Static because the page is given a reference and lives on after this function returns.
    static Nowhere nowhere;
    return new BarcodeScannerPage(nowhere);
}

// Shows a form as it looks after a failed save: the fields are in place and the error message is
// added directly, without any save being attempted.
QWidget* formScreen()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(new PageIntroCard(u"إضافة مورد جديد"_s, u"أدخل بيانات المورد الأساسية لتظهر مباشرة في فواتير الشراء."_s,
                                        IconKind::people, {}, nullptr, QColor::fromRgba(0xFF0F5F52),
                                        QColor::fromRgba(0xFF315B63)));
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(12);
    std::vector<QString> names{u"شركة النور للتجارة"_s, u"مؤسسة الأمل"_s, u"Delta Supplies"_s};
    // The items are plain strings, so the function that turns an item into its text returns it
    // unchanged. The validator returns a message to reject the text and nullopt to accept it.
    // Because the text is trimmed first, "  " is refused just like an empty field.
    formColumn->addWidget(makeSuggestingTextField<QString>(
        u"اسم المورد"_s, u"اكتب اسم المورد"_s, names, [](const QString& n) { return n; }, {}, {},
        [](const QString& t) -> std::optional<QString> {
            if (t.trimmed().isEmpty())
                return u"اسم المورد مطلوب."_s;
            return std::nullopt;
        }));
    auto* phoneLabel = makeLabel(u"الهاتف"_s, theme::TextRole::bodyMedium, 600, QColor::fromRgba(theme::colors::rowLabel));
    auto* phone = makeLineEdit();
    phone->setText(u"01001234567"_s);
    addCaptionedField(formColumn, phoneLabel, phone);
    auto* error = makeLabel(u"تعذر حفظ المورد: الاسم مستخدم من قبل."_s, theme::TextRole::bodyMedium, 600,
                            QColor::fromRgba(0xFF8B1E1E));
    formColumn->addWidget(error);
    formColumn->addWidget(makeFilledButton(u"حفظ المورد"_s));
    column->addWidget(new SectionCard(form));
    column->addStretch(1);
    return pageFrame(body);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before any widget is created. Direction and theme are set
    // next, so that the screens are built with them in force.
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    theme::applyAppTheme(app);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: kavo_screenshots OUTPUT_DIR [NAME...]\n";
        return 2;
    }
    // The map holds functions and not widgets, so a screen is built when its turn comes and
    // unrequested ones cost nothing. The shell entries also choose the user: the admin ones pass
    // no permissions, while "shell-limited" and "narrow" use the role "user" with a few named
    // rights.
    const QMap<QString, std::function<QWidget*()>> screens{
        {u"kit"_s, kit},
        {u"states"_s, states},
        {u"shell"_s, [] { return shellAround(kit, {}, u"admin"_s, u"/dashboard"_s); }},
        {u"shell-limited"_s, [] { return shellAround(states, {u"sales.create"_s}, u"user"_s, u"/sales/new"_s); }},
        {u"scanner"_s, [] { return shellAround(scannerScreen, {}, u"admin"_s, u"/products"_s); }},
        {u"form"_s, [] { return shellAround(formScreen, {}, u"admin"_s, u"/suppliers/new"_s); }},
        {u"narrow"_s, [] {
             QWidget* w = shellAround(kit, {u"sales.view"_s, u"clients.manage"_s}, u"user"_s, u"/dashboard"_s);
             // Carries the wanted width to the loop below as a dynamic property, so this entry
             // needs no separate size table.
             w->setProperty("shotWidth", 700);
             return w;
         }},
    };
    QDir out(args.first());
    out.mkpath(u"."_s);
    // Without names, the map's keys are used in ascending order, starting with "form" and ending
    // with "states".
    const QStringList names = args.size() > 1 ? args.mid(1) : screens.keys();
    for (const QString& name : names) {
        // Checked as each name comes up, so with "kit nosuch" the kit picture is written before
        // the program stops with 2.
        if (!screens.contains(name)) {
            QTextStream(stderr) << "unknown screen: " << name << "\n";
            return 2;
        }
        QWidget* w = screens.value(name)();
        // A screen without the property gets the default width: "narrow" is drawn at 700 by 1000,
        // the others at 1000 by 1000.
        w->resize(w->property("shotWidth").isValid() ? w->property("shotWidth").toInt() : 1000, 1000);
        w->show();
        // Handles the events queued by show before the picture is taken. One pass is made, with no
        // waiting, so a screen must not depend on work that finishes later.
        QApplication::processEvents();
        w->grab().save(out.filePath(name + u".png"_s));
        // Frees the widget tree, and with it the router of a shell screen, before the next call
        // reuses the static route table.
        delete w;
    }
    return 0;
}
