/*
 * Shows the settings screen from one settings answer and runs the actions started on it. Each
 * reload fetches that answer again, puts up the loading view and, once the answer is in, refills
 * the printing and maintenance cards and builds the rest of the page anew. The password, printing
 * and maintenance cards are made once in the constructor and carried from one redraw to the next.
 * Work that waits for the server or another view runs in coroutines, which check after every wait
 * that the page still exists. Leaving a user form or deleting a user ends in a reload; changing
 * the password does not.
 */
#include "features/settings/presentation/settings_page.h"

#include "features/settings/presentation/maintenance_card.h"
#include "features/settings/presentation/printing_settings_card.h"
#include "features/settings/presentation/settings_logic.h"
#include "features/settings/settings_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/two_card_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;

namespace {

LabelledField* passwordField(const QString& caption, QWidget* parent)
{
    auto* field = makeLineEdit();
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumHeight(44);
    return new LabelledField(caption, field, parent);
}

QColor roleColor(bool admin) { return theme::color(admin ? theme::colors::navy : theme::colors::teal); }

} // namespace

SettingsPage::SettingsPage(const PageContext& context, QWidget* parent) : Page(context, parent)
{
    // The kept cards have to exist before the reload() that ends this constructor: its drawing
    // takes them back, and its answer is written into the printing and maintenance cards.
    m_passwordCard = m_kept.keep(buildPasswordCard());
    // The callback lets the card ask for a fresh fetch of the whole page, so the summary badges
    // follow what the card changed.
    m_printing = new PrintingSettingsCard(container(), [this] { reload(); });
    m_printingCard = m_kept.keep(new SectionCard(m_printing));
    m_maintenance = new MaintenanceCard(container(), [this] { reload(); });
    m_maintenanceCard = m_kept.keep(new SectionCard(m_maintenance));

    // F5 stands for pulling the page down; it works while a load runs, when nothing has focus.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    refresh->setContext(Qt::WindowShortcut);
    connect(refresh, &QShortcut::activated, this, [this] { reload(); });
    reload();
}

void SettingsPage::reload()
{
    // Without a successful answer the two cards keep what they held, and render() decides between
    // the error and the loading view.
    m_load.start(this, container().read(settingsRepositoryProvider).fetchOverview(), [this] {
        // Only the newest answer gets here: an older one never fills the cards or is saved back.
        if (m_load.isDone()) {
            // The cards are filled before render() runs, so they never appear on the new page with
            // the figures of the previous answer.
            m_printing->hydrate(m_load.value()->printing);
            m_maintenance->setOverview(m_load.value()->maintenance);
        }
        render();
    });
    // Drawn right after the start, so the loading view does not have to wait for the answer.
    render();
}

void SettingsPage::render()
{
    // The kept cards may still sit inside the body that is about to be replaced. They are taken
    // out first, because widgets left in it could be destroyed along with it and leave the member
    // pointers dangling.
    m_kept.takeBack();
    // Each load gives the whole page over to its loading view until its answer arrives.
    if (m_load.isRunning() || m_load.hasFailed() || !m_load.value()) {
        // Failure gets its own view with a retry. A load that is running, or that holds no value
        // without having failed, falls through to the loading text, so the dereference below
        // always has a value.
        if (m_load.hasFailed())
            return showError(m_load.error(), [this] { reload(); });
        return showLoading(QStringLiteral("جاري تحميل الإعدادات..."));
    }
    setScrollingBody(buildContent(*m_load.value()));
}

// Puts newly made sections and the three kept cards into one new column. Adding a kept card to the
// layout also makes the new content widget its parent, which is why render() has to take it back
// before the next redraw.
QWidget* SettingsPage::buildContent(const SettingsOverviewEntity& overview)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);
    column->addWidget(introCard(overview.summary));
    column->addWidget(overviewCards(overview));
    column->addWidget(m_passwordCard);
    column->addWidget(usersSection(overview.users));
    column->addWidget(new SectionHeader(QStringLiteral("إعدادات الطباعة"),
                                        QStringLiteral("ضبط بيانات الفواتير والملصقات وأبعاد الطباعة الافتراضية.")));
    column->addWidget(m_printingCard);
    column->addWidget(new SectionHeader(QStringLiteral("النسخ الاحتياطي والصيانة"),
                                        QStringLiteral("أدوات الحماية والصيانة الدورية وإعادة التهيئة عند الحاجة.")));
    column->addWidget(m_maintenanceCard);
    // The stretch takes up spare height, so on a tall window the cards stay at the top instead of
    // spreading out.
    column->addStretch(1);
    // Qt hides a widget when its parent changes, and one that was hidden explicitly does not
    // reappear with its new parent. The moved cards are therefore shown by hand.
    for (QWidget* kept : {static_cast<QWidget*>(m_passwordCard), static_cast<QWidget*>(m_printingCard),
                          static_cast<QWidget*>(m_maintenanceCard)})
        kept->show();
    return content;
}

QWidget* SettingsPage::introCard(const SettingsSummaryEntity& summary)
{
    auto* logs = makeIconButton(IconKind::history, QStringLiteral("سجل النشاط"), theme::color(theme::colors::onBrand));
    logs->setObjectName(QStringLiteral("openLogs"));
    // The result of push() is dropped, as nothing here depends on when the log is closed; the user
    // forms, in contrast, are awaited and followed by a reload.
    connect(logs, &QToolButton::clicked, this, [this] { (void)navigator().push(QStringLiteral("/logs")); });
    return new PageIntroCard(QStringLiteral("الإعدادات"),
                             QStringLiteral("إدارة المستخدمين والصلاحيات وبيانات الطباعة الأساسية للنظام."),
                             IconKind::settings,
                             {{QStringLiteral("المستخدمون"), formatCompactNumber(summary.usersCount)},
                              {QStringLiteral("المسؤولون"), formatCompactNumber(summary.adminsCount)},
                              {QStringLiteral("الصلاحيات"), formatCompactNumber(summary.permissionsCount)}},
                             logs, theme::color(theme::colors::brand), theme::color(theme::colors::brandDeep));
}

QWidget* SettingsPage::overviewCards(const SettingsOverviewEntity& overview)
{
    const SettingsSummaryEntity& s = overview.summary;
    auto* access = new ProgressInsightCard(
        QStringLiteral("الوصول الإداري"), formatCompactNumber(s.adminsCount) + QStringLiteral(" مسؤول"),
        settings::adminShare(s),
        QStringLiteral("إجمالي المستخدمين ") + formatCompactNumber(s.usersCount) + QStringLiteral(" وصلاحيات معرفة ")
            + formatCompactNumber(s.permissionsCount),
        IconKind::people, theme::color(theme::colors::brand));
    access->setObjectName(QStringLiteral("adminAccess"));

    auto [card, column] = makeHeadedCard(QStringLiteral("ملخص الإعدادات"),
                                         QStringLiteral("نظرة سريعة على وضع الطباعة والصيانة وملفات المستخدمين."));
    // Only the exact text "thermal" counts as thermal; any other mode, including an empty one, is
    // labelled A4.
    const bool thermal = overview.printing.printDefaultMode == QLatin1String("thermal");
    column->addWidget(makeBadgeRow({
        new SoftBadge(thermal ? QStringLiteral("الطباعة الحرارية افتراضية") : QStringLiteral("طباعة A4 افتراضية"),
                      theme::color(theme::colors::brand)),
        new SoftBadge(QStringLiteral("حد النسخة ") + QString::number(overview.maintenance.backupLimitMb)
                          + QStringLiteral(" MB"),
                      theme::color(theme::colors::amber)),
        new SoftBadge(QStringLiteral("المستخدمون ") + formatCompactNumber(overview.users.size()),
                      theme::color(theme::colors::teal)),
    }));
    column->addStretch(1);
    card->setObjectName(QStringLiteral("settingsSummary"));
    return new TwoCardRow(access, card);
}

// Creates the password fields, the error box and the button that changePassword() works on. It
// runs once, from the constructor; a second call would point the members at a new form and lose
// the typed texts of the first.
SectionCard* SettingsPage::buildPasswordCard()
{
    auto* form = new QWidget;
    auto* column = makeCardColumn(form);
    column->addWidget(new SectionHeader(QStringLiteral("حسابي"),
                                        QStringLiteral("تحديث كلمة المرور الخاصة بالمستخدم الحالي بشكل آمن.")));
    m_newPassword = passwordField(QStringLiteral("كلمة المرور الجديدة"), form);
    m_confirmPassword = passwordField(QStringLiteral("تأكيد كلمة المرور"), form);
    m_passwordError = makeErrorBox(form);
    m_changePassword = new BusyButton(QStringLiteral("تغيير كلمة المرور"), true, form);
    m_changePassword->setObjectName(QStringLiteral("changePassword"));
    m_changePassword->setMinimumHeight(48);
    column->addWidget(m_newPassword);
    column->addWidget(m_confirmPassword);
    column->addWidget(m_passwordError);
    column->addWidget(m_changePassword);
    // A click handler cannot wait for a coroutine, so the task is handed off and changePassword()
    // has to report its own failures.
    connect(m_changePassword, &QPushButton::clicked, this, [this] { fireAndForget(changePassword()); });
    return new SectionCard(form);
}

QCoro::Task<void> SettingsPage::changePassword()
{
    // Both texts are copied before the wait, so the pair that was checked is the pair that is
    // sent, even if the fields are edited meanwhile.
    const QString password = m_newPassword->lineEdit()->text();
    const QString confirmation = m_confirmPassword->lineEdit()->text();
    const auto passwordProblem = settings::newPasswordMessage(password);
    const auto confirmationProblem = settings::confirmationMessage(password, confirmation);
    // Both messages are set before the early return, so two faulty fields are marked at once and a
    // field that now passes gets no message.
    m_newPassword->setMessage(passwordProblem);
    m_confirmPassword->setMessage(confirmationProblem);
    // A request already on its way stops a second one here, though the field messages above are
    // still brought up to date.
    if (passwordProblem || confirmationProblem || m_changePassword->isBusy())
        co_return;
    // The page can be closed while the request runs; the QPointer then turns null, whereas a plain
    // this would dangle.
    QPointer<SettingsPage> self(this);
    m_changePassword->setBusy(true);
    setErrorBoxText(m_passwordError, QString());
    // The failure is only noted in the catch block, so that success and failure both pass the
    // check for a living page before a widget is touched.
    std::optional<QString> failure;
    try {
        co_await container().read(settingsRepositoryProvider).changePassword(password, confirmation);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // Reset ahead of the failure branch, so the button can be used again whichever way the request
    // ended.
    m_changePassword->setBusy(false);
    if (failure) {
        setErrorBoxText(m_passwordError, *failure);
        co_return;
    }
    // The fields are emptied only after success; after a failure the typed texts stay for another
    // try.
    m_newPassword->lineEdit()->clear();
    m_confirmPassword->lineEdit()->clear();
    showSnackBar(QStringLiteral("تم تغيير كلمة المرور بنجاح"));
}

QWidget* SettingsPage::usersSection(const QList<ManagedUserEntity>& users)
{
    auto* section = new QWidget;
    auto* column = makeCardColumn(section);
    column->addWidget(new SectionHeader(QStringLiteral("المستخدمون"),
                                        QStringLiteral("إدارة حسابات الفريق والصلاحيات الخاصة بكل مستخدم.")));
    auto* add = makeFilledButton(QStringLiteral("إضافة مستخدم جديد"), section);
    add->setObjectName(QStringLiteral("addUser"));
    add->setIcon(makeIcon(IconKind::add, theme::color(theme::colors::onBrand)));
    add->setMinimumHeight(44);
    connect(add, &QPushButton::clicked, this,
            [this] { fireAndForget(openUserForm(QStringLiteral("/settings/users/new"))); });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch(1);
    column->addLayout(addRow);
    for (const ManagedUserEntity& user : users)
        column->addWidget(userCard(user));
    return section;
}

QWidget* SettingsPage::userCard(const ManagedUserEntity& user)
{
    auto* body = new QWidget;
    auto* column = makeCardColumn(body, 10);
    // Any role other than exactly "admin" gets the sales badge and its colour.
    const bool admin = user.role == QLatin1String("admin");
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(makeLabel(user.fullName, theme::TextRole::titleMedium, 700), 1);
    head->addWidget(new SoftBadge(admin ? QStringLiteral("مسؤول") : QStringLiteral("مبيعات"), roleColor(admin)));
    column->addLayout(head);
    column->addWidget(makeLabel(user.username + QStringLiteral(" • ") + user.createdAt, theme::TextRole::bodySmall, 500,
                                theme::color(theme::colors::muted)));
    std::vector<SoftBadge*> keys;
    // At most the first six permissions become badges: with nine, the last three are left out, and
    // with four, mid() simply returns all four.
    for (const QString& key : user.permissions.mid(0, 6))
        keys.push_back(new SoftBadge(key, theme::color(theme::colors::slateSoft)));
    if (!keys.empty())
        column->addWidget(makeBadgeRow(keys));

    auto* actions = new QHBoxLayout;
    auto* edit = makeOutlinedButton(QStringLiteral("تعديل"), body);
    edit->setIcon(makeIcon(IconKind::edit, theme::color(theme::colors::brand)));
    // The visible captions are the same on every card, so the accessible names add the user's name
    // to tell the buttons apart.
    edit->setAccessibleName(QStringLiteral("تعديل ") + user.fullName);
    auto* remove = makeOutlinedButton(QStringLiteral("حذف"), body);
    remove->setIcon(makeIcon(IconKind::trash, theme::color(theme::colors::danger)));
    remove->setAccessibleName(QStringLiteral("حذف ") + user.fullName);
    actions->addWidget(edit);
    actions->addWidget(remove);
    actions->addStretch(1);
    column->addLayout(actions);
    // For the user with id 7 this gives "/settings/users/7/edit".
    const QString editRoute = QStringLiteral("/settings/users/") + QString::number(user.id) + QStringLiteral("/edit");
    connect(edit, &QPushButton::clicked, this, [this, editRoute] { fireAndForget(openUserForm(editRoute)); });
    // The user is captured by value, because the reference points into the loaded answer, which a
    // reload can replace before the button is clicked.
    connect(remove, &QPushButton::clicked, this, [this, user] { fireAndForget(deleteUser(user)); });

    auto* card = new SectionCard(body);
    card->setAccessibleName(user.fullName);
    card->setObjectName(QStringLiteral("userCard"));
    return card;
}

// The location is taken by value: a reference to the caller's temporary string would dangle once
// the coroutine is suspended.
QCoro::Task<void> SettingsPage::openUserForm(QString location)
{
    QPointer<SettingsPage> self(this);
    co_await navigator().push(location);
    // Saved or not, the list may have changed.
    if (self)
        reload();
}

// Asks first, then deletes and reloads. The user is a copy held by the coroutine, so its name and
// id stay valid through both waits, even if the cards are rebuilt.
QCoro::Task<void> SettingsPage::deleteUser(ManagedUserEntity user)
{
    QPointer<SettingsPage> self(this);
    auto* dialog = new ConfirmDialog(QStringLiteral("حذف المستخدم"),
                                     QStringLiteral("هل تريد حذف المستخدم ") + user.fullName + QStringLiteral("؟"),
                                     QStringLiteral("حذف"), window());
    const bool yes = co_await askToConfirm(dialog);
    // The id is looked up and entered only after the confirmation, so a declined dialog leaves
    // nothing to undo, and a second confirmed dialog for the same user ends here while the first
    // request runs.
    if (!self || !yes || m_deleting.contains(user.id))
        co_return;
    m_deleting.insert(user.id);
    std::optional<QString> failure;
    try {
        co_await container().read(settingsRepositoryProvider).deleteUser(user.id);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // The mark is removed after success and failure alike; if it stayed after a failure, this user
    // could not be deleted until the page was opened again.
    m_deleting.remove(user.id);
    if (failure) {
        showSnackBar(*failure);
        co_return;
    }
    // Only a successful deletion fetches the list again; after a failure the card is still right
    // and stays.
    reload();
}
