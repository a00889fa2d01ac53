/*
 * Shows one form for adding or editing a user, swapping it with loading and error views as the
 * state changes. The constructor builds the widgets first; the load then copies the server's
 * answer into the members and fields, and render() picks the view from those members. The role box
 * and the permission chips write their choices to m_role and m_selected, so save() reads these
 * members, while names and passwords are read from their fields. save() checks the fields, hands a
 * snapshot to m_save, and then closes the page or puts the failure text in the form.
 */
#include "features/settings/presentation/managed_user_form_page.h"

#include "features/auth/presentation/login_form.h"
#include "features/settings/settings_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kavo;

namespace {

// Obscured fields hide what is typed; the text read back through lineEdit() is still the plain
// password.
LabelledField* textField(const QString& caption, bool obscured, QWidget* parent)
{
    auto* field = makeLineEdit();
    field->setMinimumHeight(44);
    if (obscured)
        field->setEchoMode(QLineEdit::Password);
    return new LabelledField(caption, field, parent);
}

} // namespace

ManagedUserFormPage::ManagedUserFormPage(const PageContext& context, std::optional<std::int64_t> userId, QWidget* parent)
    : Page(context, parent), m_userId(userId), m_save(userId)
{
    // The fields have to exist before the load answers, because its callback writes straight into
    // them.
    buildForm();
    render();
    // The first frame is the loading view; the load begins right after it.
    scheduleAfterCurrentEvent(this, [this] { loadData(); });
}

void ManagedUserFormPage::buildForm()
{
    auto* content = new QWidget;
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(20, 20, 20, 24);
    page->setSpacing(16);
    page->addWidget(new PageIntroCard(editing() ? QStringLiteral("تعديل المستخدم") : QStringLiteral("إضافة مستخدم"),
                                      QStringLiteral("إدارة بيانات المستخدم وكلمة المرور والصلاحيات من مكان واحد."),
                                      editing() ? IconKind::people : IconKind::add, {}, nullptr,
                                      theme::color(theme::colors::brand), theme::color(theme::colors::brandDeep)));

    auto* form = new QWidget;
    m_formColumn = makeCardColumn(form);
    m_username = textField(QStringLiteral("اسم المستخدم"), false, form);
    m_fullName = textField(QStringLiteral("الاسم الكامل"), false, form);
    m_roleBox = new QComboBox(form);
    m_roleBox->addItem(QStringLiteral("موظف مبيعات"), users::salesRole);
    m_roleBox->addItem(QStringLiteral("مسؤول"), users::adminRole);
    m_roleBox->setMinimumHeight(44);
    // activated fires for a choice made by the user, not for setCurrentIndex(). Selecting a loaded
    // role in code therefore leaves m_role alone, even when the index becomes -1.
    connect(m_roleBox, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_roleBox->itemData(index).toString();
        m_role = chosen.isEmpty() ? users::salesRole : chosen;
        showRole();
    });
    m_password = textField(editing() ? QStringLiteral("كلمة مرور جديدة (اختياري)") : QStringLiteral("كلمة المرور"),
                           true, form);
    m_confirmation = textField(editing() ? QStringLiteral("تأكيد كلمة المرور الجديدة") : QStringLiteral("تأكيد كلمة المرور"),
                               true, form);
    m_adminNote = makeLabel(QStringLiteral("حساب المسؤول يمتلك جميع الصلاحيات تلقائيًا."), theme::TextRole::bodyMedium,
                            500, theme::color(theme::colors::muted), form);
    m_chips = new QWidget(form);
    m_error = makeLabel(QString(), theme::TextRole::bodyMedium, 600, theme::color(theme::colors::fieldError), form);
    m_error->setObjectName(QStringLiteral("saveError"));
    m_error->hide();
    m_saveButton = new BusyButton(editing() ? QStringLiteral("حفظ التعديلات") : QStringLiteral("إنشاء المستخدم"), true, form);
    m_saveButton->setObjectName(QStringLiteral("saveUser"));
    m_saveButton->setMinimumHeight(48);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { fireAndForget(save()); });

    m_formColumn->addWidget(m_username);
    m_formColumn->addWidget(m_fullName);
    m_formColumn->addWidget(new LabelledField(QStringLiteral("الدور"), m_roleBox, form));
    m_formColumn->addWidget(m_password);
    m_formColumn->addWidget(m_confirmation);
    m_formColumn->addWidget(makeLabel(QStringLiteral("الصلاحيات"), theme::TextRole::titleMedium, 700));
    m_formColumn->addWidget(m_adminNote);
    m_formColumn->addWidget(m_chips);
    m_formColumn->addWidget(m_error);
    m_formColumn->addWidget(m_saveButton);
    page->addWidget(new SectionCard(form));
    page->addStretch(1);
    m_form = makeScrollPage(content);
    // render() puts this same widget back after a loading or error view, so the form and what was
    // typed in it have to outlast the time they are not shown.
    keepBody(m_form);
    m_roleBox->setCurrentIndex(m_roleBox->findData(m_role));
    showRole();
}

namespace {

// The server's permission groups, then the user being edited (none for a new one).
QCoro::Task<ManagedUserFormPage::Loaded> fetchFormData(SettingsRepository& settings, std::optional<std::int64_t> userId)
{
    // Each answer is awaited into a variable of its own: GCC 12 destroys a co_await's result
    // twice when it is awaited inside a braced initializer.
    SettingsOverviewEntity overview = co_await settings.fetchOverview();
    // Stays empty for a new user, and loadData() tests exactly that to choose between filling the
    // fields and preselecting permissions.
    std::optional<ManagedUserEntity> user;
    if (userId)
        user = co_await settings.fetchUser(*userId);
    co_return ManagedUserFormPage::Loaded{std::move(overview), std::move(user)};
}

} // namespace

void ManagedUserFormPage::loadData()
{
    // Also the retry path of the error view, so the callback has to work both on a fresh form and
    // after a failure.
    m_load.start(this, fetchFormData(container().read(settingsRepositoryProvider), m_userId), [this] {
        if (m_load.hasFailed()) {
            // Kept in a member of its own because render() tests it before anything else.
            m_loadError = m_load.error();
            render();
            return;
        }
        const Loaded& loaded = *m_load.value();
        // The groups and the selection must both be set before fillPermissions(), which builds the
        // chips from one and checks them from the other.
        m_groups = loaded.overview.permissionGroups;
        if (loaded.user) {
            m_username->lineEdit()->setText(loaded.user->username);
            m_fullName->lineEdit()->setText(loaded.user->fullName);
            m_role = loaded.user->role;
            // Repeated keys are dropped so that the list works as a set, which the chip handler
            // keeps up by appending a key that is not there yet.
            m_selected = users::distinctKeys(loaded.user->permissions);
        } else {
            m_selected = users::firstPermissions(m_groups);
        }
        // Cleared on success and not when a retry starts; without this render() would go on
        // showing the old error instead of the form.
        m_loadError.reset();
        // A role the drop-down does not offer shows no choice and is saved as loaded.
        m_roleBox->setCurrentIndex(m_roleBox->findData(m_role));
        fillPermissions();
        showRole();
        render();
    });
}

// Builds a whole new chip panel from m_groups and m_selected and puts it where the old one was.
// The new panel knows nothing of the role, so showRole() has to follow.
void ManagedUserFormPage::fillPermissions()
{
    auto* chips = new QWidget;
    auto* column = makeCardColumn(chips, 8);
    for (const PermissionGroupEntity& group : m_groups) {
        column->addWidget(makeLabel(group.label, theme::TextRole::labelLarge, 700));
        auto* row = new QWidget(chips);
        auto* flow = new FlowLayout(row, 8);
        for (const PermissionItemEntity& item : group.permissions) {
            QPushButton* chip = makeChip(item.label, row);
            chip->setAccessibleName(item.label);
            // Set before the signal is connected, so the initial state does not run the handler. A
            // key the user holds but no group lists gets no chip; it stays in m_selected and goes
            // back with the save.
            chip->setChecked(m_selected.contains(item.key));
            // Copied into the handler because item belongs to m_groups, which a later load
            // replaces while the chip may still exist.
            const QString key = item.key;
            connect(chip, &QPushButton::toggled, this, [this, key](bool on) {
                if (on && !m_selected.contains(key))
                    m_selected.append(key);
                else if (!on)
                    m_selected.removeAll(key);
            });
            flow->addWidget(chip);
        }
        column->addWidget(row);
    }
    // replaceWidget() returns the layout item of the old widget, which now belongs to the caller.
    // Deleting it frees the item and not the widget, hence the separate deleteLater().
    delete m_formColumn->replaceWidget(m_chips, chips);
    m_chips->deleteLater();
    m_chips = chips;
}

// Hides the chips for an administrator without clearing m_selected, so switching to administrator
// and back brings the same choices up again. A role that is neither of the two offered counts as
// not an administrator and shows the chips.
void ManagedUserFormPage::showRole()
{
    const bool admin = m_role == users::adminRole;
    m_adminNote->setVisible(admin);
    m_chips->setVisible(!admin);
}

// Picks one of three views in a fixed order: load error, loading, form. It can be called after any
// change of state, since it derives everything from the members.
void ManagedUserFormPage::render()
{
    // A retry leaves the error view up until its answer.
    if (m_loadError)
        return showError(*m_loadError, [this] { loadData(); });
    if (!m_load.value())
        return showLoading(QStringLiteral("جاري تحميل بيانات المستخدم..."));
    m_error->setText(m_saveError);
    m_error->setVisible(!m_saveError.isEmpty());
    m_saveButton->setBusy(m_saving);
    setBody(m_form);
}

// Runs all four rules before returning, so every faulty field shows its message at once, and a
// field that now passes has its old message removed.
bool ManagedUserFormPage::validate()
{
    const QString password = m_password->lineEdit()->text();
    const auto username = login::usernameError(m_username->lineEdit()->text());
    const auto fullName = users::fullNameMessage(m_fullName->lineEdit()->text());
    // When editing, an empty password passes and means that the current one stays.
    const auto passwordProblem = users::passwordMessage(password, editing());
    const auto confirmation = users::confirmationMessage(password, m_confirmation->lineEdit()->text());
    m_username->setMessage(username);
    m_fullName->setMessage(fullName);
    m_password->setMessage(passwordProblem);
    m_confirmation->setMessage(confirmation);
    return !username && !fullName && !passwordProblem && !confirmation;
}

QCoro::Task<void> ManagedUserFormPage::save()
{
    // A second click during a running save ends here, before the messages are touched.
    if (m_saving || !validate())
        co_return;
    // The page can be destroyed while the request is pending, so after the await no member may be
    // used until this pointer has been checked.
    QPointer<ManagedUserFormPage> self(this);
    m_saving = true;
    m_saveError.clear();
    // Shows the busy button and removes the previous failure before the request starts.
    render();
    // The draft is filled before the await, so typing during the request does not change what this
    // attempt sends.
    users::UserDraft draft;
    draft.username = m_username->lineEdit()->text();
    draft.fullName = m_fullName->lineEdit()->text();
    draft.role = m_role;
    draft.password = m_password->lineEdit()->text();
    draft.confirmation = m_confirmation->lineEdit()->text();
    draft.selected = m_selected;
    // Carries the error out of the handler, so that the check for a destroyed page comes before
    // the members are written.
    std::optional<QString> failure;
    try {
        co_await m_save.run(container().read(settingsRepositoryProvider), draft);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    if (!failure) {
        closePage();
        co_return;
    }
    // The typed values stay in the form, and as m_saving is already false, this render() frees the
    // button for another attempt.
    m_saveError = *failure;
    render();
}
