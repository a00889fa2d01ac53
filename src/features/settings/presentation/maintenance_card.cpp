/*
 * Runs three server tools from buttons, each as a coroutine started by a click: it marks its
 * button busy, clears the shared error box, awaits the repository and reports the outcome. Restore
 * and reset end in finishTool, which also triggers the screen's reload; export finishes by itself,
 * after offering to save a copy. The card may be destroyed during an await, so each coroutine
 * holds a QPointer to it and tests that before using members again. setOverview can be called
 * repeatedly and swaps in new badge rows.
 */
#include "features/settings/presentation/maintenance_card.h"

#include "features/settings/presentation/settings_logic.h"
#include "features/settings/settings_repository.h"
#include "platform/owner_only_file.h"
#include "platform/temporary_folder.h"
#include "platform/ui/file_picker.h"
#include "shared/async/fire_and_forget.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/states/section_card.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace kavo;

namespace {

// While a tool runs its button is disabled and spins where its icon was, keeping its label.
BusyButton* makeTool(const QString& text, bool filled, IconKind icon, const QColor& color, QWidget* parent)
{
    auto* button = new BusyButton(text, filled, parent, 18);
    button->setIcon(makeIcon(icon, color));
    button->setMinimumHeight(44);
    return button;
}

// A static, so the returned reference stays valid after the call; it is resolved on first use, not
// at program start. The same goes for the two colours below.
const QColor& onFilled()
{
    static const QColor c = theme::color(theme::colors::onBrand);
    return c;
}
const QColor& brand()
{
    static const QColor c = theme::color(theme::colors::brand);
    return c;
}
const QColor& danger()
{
    static const QColor c = theme::color(theme::colors::danger);
    return c;
}

} // namespace

MaintenanceCard::MaintenanceCard(ProviderContainer& container, std::function<void()> reload, QWidget* parent)
    : QWidget(parent), m_container(container), m_reload(std::move(reload))
{
    m_column = makeCardColumn(this);
    m_column->addWidget(new SectionHeader(
        QStringLiteral("أدوات الصيانة"),
        QStringLiteral("تجهيز نسخة احتياطية SQL، استعادة نسخة موجودة، أو إعادة تهيئة البيانات التشغيلية.")));
    m_figures = new QWidget(this);
    m_column->addWidget(m_figures);

    auto* tools = new QWidget(this);
    auto* flow = new FlowLayout(tools, 10);
    m_export = makeTool(QStringLiteral("تجهيز نسخة احتياطية"), true, IconKind::download, onFilled(), tools);
    m_restore = makeTool(QStringLiteral("استعادة نسخة SQL"), false, IconKind::inbox, brand(), tools);
    m_reset = makeTool(QStringLiteral("إعادة تهيئة البيانات"), false, IconKind::errorOutline, danger(), tools);
    m_export->setObjectName(QStringLiteral("exportBackup"));
    m_restore->setObjectName(QStringLiteral("restoreBackup"));
    m_reset->setObjectName(QStringLiteral("resetData"));
    // The selector matches by object name, so it depends on the name set above and colours this
    // button alone.
    m_reset->setStyleSheet(QStringLiteral("QPushButton#resetData { color: %1; }").arg(theme::cssColor(danger())));
    flow->addWidget(m_export);
    flow->addWidget(m_restore);
    flow->addWidget(m_reset);
    m_column->addWidget(tools);
    connect(m_export, &QPushButton::clicked, this, [this] { fireAndForget(exportBackup()); });
    connect(m_restore, &QPushButton::clicked, this, [this] { fireAndForget(restoreBackup()); });
    connect(m_reset, &QPushButton::clicked, this, [this] { fireAndForget(confirmResetData()); });

    m_error = makeErrorBox(this);
    m_column->addWidget(m_error);
    m_column->addWidget(new SectionHeader(QStringLiteral("الجداول المتأثرة عند إعادة التهيئة"),
                                          QStringLiteral("عرض سريع لحجم البيانات التي ستُمسح إذا تم تنفيذ إعادة التهيئة.")));
    m_targets = new QWidget(this);
    m_column->addWidget(m_targets);
}

void MaintenanceCard::setOverview(const MaintenanceOverviewEntity& maintenance)
{
    QWidget* figures = makeBadgeRow(std::vector<SoftBadge*>{new SoftBadge(QStringLiteral("حد النسخة ") + QString::number(maintenance.backupLimitMb)
                                                       + QStringLiteral(" MB"),
                                                   brand()),
                                     new SoftBadge(QStringLiteral("سجلات ستتأثر ") + formatCompactNumber(maintenance.resetRowsCount),
                                                   danger())},
                                    8, this);
    std::vector<SoftBadge*> targetBadges;
    for (const MaintenanceTargetEntity& target : maintenance.targets)
        targetBadges.push_back(new SoftBadge(target.label + QLatin1Char(' ') + formatCompactNumber(target.count),
                                             theme::color(theme::colors::slateSoft)));
    QWidget* targets = makeBadgeRow(targetBadges, 8, this);
    // replaceWidget returns the old layout item, which the caller then owns, hence the delete. The
    // old widget is not freed with it and remains a child of the card, so it is released
    // separately below.
    delete m_column->replaceWidget(m_figures, figures);
    delete m_column->replaceWidget(m_targets, targets);
    m_figures->deleteLater();
    m_targets->deleteLater();
    // The next call looks for these pointers in the column, so they have to name the rows that are
    // there now.
    m_figures = figures;
    m_targets = targets;
}

void MaintenanceCard::setError(const QString& text) { setErrorBoxText(m_error, text); }

QCoro::Task<void> MaintenanceCard::exportBackup()
{
    // A second click while the tool runs ends here, before any state changes.
    if (m_export->isBusy())
        co_return;
    QPointer<MaintenanceCard> self(this);
    m_export->setBusy(true);
    setError(QString());
    // The error is kept as text and shown after the try, once the card is known to exist still.
    std::optional<QString> failure;
    QString name;
    QString path;
    QByteArray content;
    try {
        const BackupExportEntity backup = co_await m_container.read(settingsRepositoryProvider).exportBackup();
        if (!self)
            co_return;
        const QString folder = m_container.read(temporaryFolderProvider).path();
        name = settings::backupFileName(backup.filename);
        path = folder + QLatin1Char('/') + name;
        content = backup.sql.toUtf8();
        // Written before the user is asked for a place, so there is a file to point to if the
        // chosen copy fails. The same bytes serve for both.
        writeOwnerOnlyFile(path, content);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        setError(*failure);
        m_export->setBusy(false);
        co_return;
    }
    // The desktop's way of handing the file over: a copy where the user chooses. Cancelling is
    // the user dismissing it; a copy that cannot be written leaves the prepared file's path.
    bool handedOver = true;
    try {
        const std::optional<QString> target = co_await m_container.read(filePickerProvider)
                                                  .chooseSaveLocation(window(), QStringLiteral("النسخة الاحتياطية ") + name, name);
        // No target means the dialog was cancelled: nothing more is written, handedOver stays
        // true, and only the success message follows.
        if (target)
            writeOwnerOnlyFile(*target, content);
    } catch (...) {
        handedOver = false;
    }
    if (!self)
        co_return;
    if (!handedOver)
        showSnackBar(this, QStringLiteral("تم تجهيز النسخة في ") + QDir::toNativeSeparators(path));
    showSnackBar(this, QStringLiteral("تم تجهيز النسخة الاحتياطية بنجاح."));
    m_export->setBusy(false);
}

QCoro::Task<void> MaintenanceCard::restoreBackup()
{
    if (m_restore->isBusy())
        co_return;
    QPointer<MaintenanceCard> self(this);
    const std::optional<QByteArray> picked = co_await m_container.read(filePickerProvider).openFile(window(), QStringLiteral("sql"));
    // A cancelled picker gives no value and ends silently, unlike a picked file with no content,
    // which gets a message below.
    if (!self || !picked)
        co_return;
    if (picked->isEmpty()) {
        setError(QStringLiteral("تعذر قراءة ملف النسخة الاحتياطية."));
        co_return;
    }
    // Busy only from here on, so the returns above have no button to free.
    m_restore->setBusy(true);
    setError(QString());
    std::optional<QString> failure;
    try {
        // Decoding is inside the try as well, so an exception from it would end up in the error
        // box like a server failure.
        co_await m_container.read(settingsRepositoryProvider).restoreBackup(settings::decodeBackup(*picked));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (self)
        finishTool(m_restore, failure, QStringLiteral("تمت استعادة النسخة الاحتياطية بنجاح."));
}

QCoro::Task<void> MaintenanceCard::confirmResetData()
{
    if (m_reset->isBusy())
        co_return;
    QPointer<MaintenanceCard> self(this);
    auto* dialog = new FormDialog(QStringLiteral("إعادة تهيئة البيانات"), QStringLiteral("تنفيذ"), window());
    dialog->saveButton()->setObjectName(QStringLiteral("confirmReset"));
    dialog->saveButton()->setStyleSheet(
        QStringLiteral("QPushButton#confirmReset { background: %1; }").arg(theme::cssColor(danger())));
    auto* password = makeLineEdit();
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    password->setMinimumHeight(44);
    dialog->body()->addWidget(new LabelledField(QStringLiteral("كلمة مرور المسؤول"), password));
    // The dialog is gone once it answers: keep a copy of the text.
    auto typed = std::make_shared<std::optional<QString>>();
    // The text has to be copied before accept, since the password field goes away with the dialog.
    // A dismissed dialog does not run this and leaves `typed` without a value.
    auto confirm = [dialog, password, typed] {
        *typed = password->text().trimmed();
        dialog->accept();
    };
    // The dialog is the context object of both connections, so they end with it and the lambda
    // cannot run on a deleted field.
    connect(dialog, &FormDialog::saveRequested, dialog, confirm);
    connect(password, &QLineEdit::returnPressed, dialog, confirm);
    co_await showDialog(dialog);
    // Nothing is sent if the card is gone, the dialog was dismissed or the password is blank:
    // three spaces are trimmed to an empty text and stop here.
    if (!self || !*typed || (*typed)->isEmpty())
        co_return;
    m_reset->setBusy(true);
    setError(QString());
    std::optional<QString> failure;
    try {
        // The first star goes through the shared pointer, the second through the optional, whose
        // value was checked above.
        co_await m_container.read(settingsRepositoryProvider).resetData(**typed);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (self)
        finishTool(m_reset, failure, QStringLiteral("تمت إعادة تهيئة البيانات."));
}

// Uses members throughout, so callers test their QPointer first. After a failure there is neither
// a message nor a reload, and the error stays in the box until a tool clears it.
void MaintenanceCard::finishTool(BusyButton* button, const std::optional<QString>& failure, const QString& done)
{
    button->setBusy(false);
    if (failure) {
        setError(*failure);
        return;
    }
    showSnackBar(this, done);
    // The callback may be empty, and calling an empty std::function throws.
    if (m_reload)
        m_reload();
}
