/*
 * Lays out the printing and label settings as fields, chips and a mode box, and saves them in a
 * single request. The inputs sit in arrays indexed by PrintingForm's enums, so hydrate() and
 * form() copy values in and out with plain loops. A click on the button runs save(), which checks
 * the numbers, builds the payload from form(), sends it, and then reports the failure in the card
 * or calls the saved callback.
 */
#include "features/settings/presentation/printing_settings_card.h"

#include "features/settings/settings_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/states/section_card.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kavo;
using settings::PrintingForm;

namespace {

LabelledField* makeField(const QString& caption, QWidget* parent)
{
    auto* field = makeLineEdit();
    field->setMinimumHeight(44);
    return new LabelledField(caption, field, parent);
}

} // namespace

PrintingSettingsCard::PrintingSettingsCard(ProviderContainer& container, std::function<void()> saved, QWidget* parent)
    : QWidget(parent), m_container(container), m_saved(std::move(saved))
{
    auto* column = makeCardColumn(this);
    column->addWidget(new SectionHeader(QStringLiteral("الهوية والطباعة"),
                                        QStringLiteral("تحديث بيانات الطباعة الظاهرة على الفاتورة والملصقات.")));

    // Captions are paired with inputs by position, so the three lists must keep the order in which
    // PrintingForm::fromEntity() fills its arrays. Swapping two entries would show a value under
    // the wrong caption without any error.
    const std::array<QString, PrintingForm::textCount> textCaptions = {
        QStringLiteral("اسم الشركة / المتجر"), QStringLiteral("رقم الهاتف"), QStringLiteral("العنوان"),
        QStringLiteral("رابط الشعار"),         QStringLiteral("بادئة السعر"), QStringLiteral("العملة")};
    const std::array<QString, PrintingForm::integerCount> integerCaptions = {
        QStringLiteral("عدد النسخ"),          QStringLiteral("هوامش الصفحة (مم)"),   QStringLiteral("عرض الورق الحراري (مم)"),
        QStringLiteral("عرض الملصق (مم)"),    QStringLiteral("ارتفاع الملصق (مم)"), QStringLiteral("ارتفاع الباركود (مم)"),
        QStringLiteral("عدد نسخ الملصق")};
    const std::array<QString, PrintingForm::flagCount> flagCaptions = {
        QStringLiteral("إظهار الاسم"),  QStringLiteral("إظهار الهاتف"),          QStringLiteral("إظهار العنوان"),
        QStringLiteral("إظهار الشكر"),  QStringLiteral("طباعة تلقائية"),         QStringLiteral("اسم الشركة على الملصق"),
        QStringLiteral("اسم المنتج"),   QStringLiteral("SKU"),                    QStringLiteral("السعر")};
    // The inputs are created in index order here and placed in reading order further down, so the
    // layout can change without touching the indices.
    for (int i = 0; i < PrintingForm::textCount; ++i)
        m_texts[i] = makeField(textCaptions[i], this);
    for (int i = 0; i < PrintingForm::integerCount; ++i) {
        m_integers[i] = makeField(integerCaptions[i], this);
        // This is a hint for on-screen keyboards and does not restrict what can be typed, so
        // validate() still has to check the text.
        m_integers[i]->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    for (int i = 0; i < PrintingForm::flagCount; ++i) {
        m_chips[i] = makeChip(flagCaptions[i], this);
        m_chips[i]->setAccessibleName(flagCaptions[i]);
    }

    m_mode = new QComboBox(this);
    m_mode->addItem(QStringLiteral("A4"), QStringLiteral("a4"));
    m_mode->addItem(QStringLiteral("حراري"), QStringLiteral("thermal"));
    m_mode->setMinimumHeight(44);
    auto* mode = new LabelledField(QStringLiteral("الوضع الافتراضي"), m_mode, this);
    // activated reports the user's own choice and not setCurrentIndex(), so hydrate() can select
    // an entry, or none, without this handler changing m_modeValue.
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_mode->itemData(index).toString();
        m_modeValue = chosen.isEmpty() ? QStringLiteral("a4") : chosen;
    });

    // Places existing chips in a row that wraps when the card is narrow. The chips are looked up
    // by flag, so their order on screen is the order of the list passed in.
    auto chipRow = [this](std::initializer_list<PrintingForm::Flag> flags) {
        auto* row = new QWidget(this);
        auto* flow = new FlowLayout(row, 8);
        for (PrintingForm::Flag f : flags)
            flow->addWidget(m_chips[f]);
        return row;
    };

    // The invoice settings come first, and the label settings follow below the divider.
    for (PrintingForm::Text t : {PrintingForm::companyName, PrintingForm::companyPhone, PrintingForm::companyAddress,
                                 PrintingForm::logoUrl})
        column->addWidget(m_texts[t]);
    column->addWidget(mode);
    for (PrintingForm::Integer n : {PrintingForm::copies, PrintingForm::pageMargin, PrintingForm::thermalWidth})
        column->addWidget(m_integers[n]);
    column->addWidget(chipRow({PrintingForm::showCompanyName, PrintingForm::showCompanyPhone,
                               PrintingForm::showCompanyAddress, PrintingForm::showThanks, PrintingForm::autoprint}));
    column->addWidget(makeDivider(this));
    column->addWidget(m_texts[PrintingForm::pricePrefix]);
    column->addWidget(m_texts[PrintingForm::currency]);
    for (PrintingForm::Integer n : {PrintingForm::labelWidth, PrintingForm::labelHeight, PrintingForm::barcodeHeight,
                                    PrintingForm::labelCopies})
        column->addWidget(m_integers[n]);
    column->addWidget(chipRow({PrintingForm::labelCompanyName, PrintingForm::labelProductName, PrintingForm::labelSku,
                               PrintingForm::labelPrice}));
    m_error = makeErrorBox(this);
    column->addWidget(m_error);
    m_save = new BusyButton(QStringLiteral("حفظ إعدادات الطباعة"), true, this);
    m_save->setObjectName(QStringLiteral("savePrinting"));
    m_save->setMinimumHeight(48);
    column->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this, [this] { fireAndForget(save()); });
}

// Overwrites every input with the given settings, including text typed but not yet saved.
void PrintingSettingsCard::hydrate(const PrintingSettingsEntity& printing)
{
    // Going through PrintingForm turns the numbers into text in one place, and form() later reads
    // the same shape back.
    const PrintingForm form = PrintingForm::fromEntity(printing);
    for (int i = 0; i < PrintingForm::textCount; ++i)
        m_texts[i]->lineEdit()->setText(form.texts[i]);
    for (int i = 0; i < PrintingForm::integerCount; ++i)
        m_integers[i]->lineEdit()->setText(form.integers[i]);
    for (int i = 0; i < PrintingForm::flagCount; ++i)
        m_chips[i]->setChecked(form.flags[i]);
    m_modeValue = form.mode;
    // A mode the drop-down does not offer shows no choice and is sent back unchanged.
    m_mode->setCurrentIndex(m_mode->findData(form.mode));
}

// Returns the inputs as typed, without trimming or checking; printingPayload() does both when the
// request is built.
PrintingForm PrintingSettingsCard::form() const
{
    PrintingForm form;
    for (int i = 0; i < PrintingForm::textCount; ++i)
        form.texts[i] = m_texts[i]->lineEdit()->text();
    for (int i = 0; i < PrintingForm::integerCount; ++i)
        form.integers[i] = m_integers[i]->lineEdit()->text();
    for (int i = 0; i < PrintingForm::flagCount; ++i)
        form.flags[i] = m_chips[i]->isChecked();
    // Taken from the member and not from the box, which has no current entry when the loaded mode
    // is not among its choices.
    form.mode = m_modeValue;
    return form;
}

// Goes through all the integer fields without stopping at the first bad one, so each gets its
// message or loses an old one. Text fields are not checked and may be empty. For example, "12" and
// "0x10" pass, while "12.5" and an empty field are refused.
bool PrintingSettingsCard::validate()
{
    bool valid = true;
    for (LabelledField* field : m_integers) {
        const bool reads = settings::readSettingsInteger(field->lineEdit()->text()).has_value();
        field->setMessage(reads ? std::nullopt : std::optional<QString>(settings::integerMessage));
        valid = valid && reads;
    }
    return valid;
}

QCoro::Task<void> PrintingSettingsCard::save()
{
    // The button's busy state doubles as the guard against a second save while one is running.
    if (m_save->isBusy() || !validate())
        co_return;
    // Built before the await, so later typing does not change the request, and kept in the
    // coroutine's frame while the call uses it. It is empty when an integer does not read, which
    // validate() has just tested with the same reader.
    const std::optional<Json> body = settings::printingPayload(form());
    if (!body)
        co_return;
    // The card may be destroyed during the request; the pointer is then null and the coroutine
    // ends without touching any member.
    QPointer<PrintingSettingsCard> self(this);
    m_save->setBusy(true);
    // Removes the message of an earlier failure, so it does not stand beside the new attempt.
    setErrorBoxText(m_error, QString());
    std::optional<QString> failure;
    try {
        co_await m_container.read(settingsRepositoryProvider).updatePrinting(*body);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // Done before the outcome is examined, so the button becomes usable after a failure as well as
    // after a success.
    m_save->setBusy(false);
    if (failure) {
        // The inputs keep what was typed, so the user can save again without entering it anew, and
        // the saved callback is not run.
        setErrorBoxText(m_error, *failure);
        co_return;
    }
    showSnackBar(this, QStringLiteral("تم حفظ إعدادات الطباعة"));
    // An empty std::function throws when called, hence the test. The callback comes last, so
    // nothing of the card is used after it returns.
    if (m_saved)
        m_saved();
}
