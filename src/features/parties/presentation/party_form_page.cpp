/*
 * Runs the entry form for a new or an existing party record. The constructor builds the inputs
 * once from the field list; begin() then shows the page, and for an existing record render()
 * schedules the load that fills the inputs. startSave() guards the coroutine save(), which checks
 * the name, sends the payload and closes the page or shows the error. m_load, m_saving and m_error
 * carry the state between these steps, and render() brings the widgets in line with them.
 */
#include "features/parties/presentation/party_form_page.h"

#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/floating_label.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/section_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kavo;
using partyform::RecordLoad;

// Builds widgets only; nothing is rendered or loaded before begin(). m_inputs gets one entry per
// field in the same order, and field(), text(), load() and save() rely on the two lists sharing
// their indexes.
PartyFormPage::PartyFormPage(const PageContext& context, std::optional<std::int64_t> id, QList<PartyField> fields,
                             PartyFormLook look, QWidget* parent)
    : Page(context, parent), m_id(id), m_fields(std::move(fields)), m_look(std::move(look))
{
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 24);
    m_column->setSpacing(16);

    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(6);
    if (!m_look.sectionHeading.isEmpty()) {
        formColumn->addWidget(makeLabel(m_look.sectionHeading, theme::TextRole::titleMedium, 700,
                                        QColor::fromRgba(theme::colors::ink), form));
        formColumn->addSpacing(6);
    }
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const PartyField& f = m_fields[i];
        auto* label = makeLabel(f.label, theme::TextRole::labelLarge, 600, QColor::fromRgba(theme::colors::rowLabel), form);
        QWidget* input = nullptr;
        if (f.multiline) {
            auto* notes = new QPlainTextEdit(form);
            notes->setTabChangesFocus(true);
            // Four lines of text plus 28 pixels: a line spacing of 18 gives 4 * 18 + 28 = 100.
            notes->setFixedHeight(4 * notes->fontMetrics().lineSpacing() + 28);
            input = notes;
        } else {
            auto* line = makeLineEdit(QString(), form);
            line->setMinimumHeight(44);
            // Only single-line inputs save on Enter; in the multi-line one Enter starts a new
            // line.
            if (m_look.enterSaves)
                connect(line, &QLineEdit::returnPressed, this, &PartyFormPage::startSave);
            input = line;
        }
        input->setObjectName(QString::fromLatin1(f.key) + QStringLiteral("Field"));
        addCaptionedField(formColumn, label, input);
        m_inputs << input;
        // The message of the name rule sits under the first field, and save() applies that rule to
        // text(0), so the name has to come first in the list.
        if (i == 0) {
            m_nameMessage = makeLabel(QString(), theme::TextRole::bodySmall, 500, theme::color(theme::colors::fieldError), form);
            m_nameMessage->setObjectName(QStringLiteral("nameMessage"));
            m_nameMessage->hide();
            formColumn->addWidget(m_nameMessage);
        }
        formColumn->addSpacing(6);
    }
    m_errorBox = makeErrorBox(form);
    m_errorBox->setObjectName(QStringLiteral("formError"));
    formColumn->addWidget(m_errorBox);
    formColumn->addSpacing(6);
    m_save = new BusyButton(m_look.saveText, true, form, 22);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(48);
    formColumn->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this, &PartyFormPage::startSave);

    m_column->addWidget(new SectionCard(form));
    m_column->addStretch(1);
    m_scroll = makeScrollPage(content);
    // The same scroll page is handed to setBody() at each render, so the inputs and what was typed
    // in them survive.
    keepBody(m_scroll);
}

// Finds an input by its key; null for a key that is not in the list.
QWidget* PartyFormPage::field(const char* key) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (qstrcmp(m_fields[i].key, key) == 0)
            return m_inputs[i];
    return nullptr;
}

QString PartyFormPage::text(int index) const
{
    // value() gives null for an index out of range, both casts then fail and the result is an
    // empty text.
    QWidget* input = m_inputs.value(index);
    if (auto* line = qobject_cast<QLineEdit*>(input))
        return line->text();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(input))
        return notes->toPlainText();
    return {};
}

void PartyFormPage::setText(int index, const QString& text)
{
    QWidget* input = m_inputs.value(index);
    if (auto* line = qobject_cast<QLineEdit*>(input))
        line->setText(text);
    else if (auto* notes = qobject_cast<QPlainTextEdit*>(input))
        notes->setPlainText(text);
}

void PartyFormPage::begin()
{
    // An edit cannot be saved before its record is in the fields.
    if (m_id)
        m_load = RecordLoad::pending;
    render();
}

void PartyFormPage::startLoad()
{
    m_loadStarted = true;
    m_load = RecordLoad::pending;
    m_loadError.clear();
    render();
    fireAndForget(load());
}

QCoro::Task<void> PartyFormPage::load()
{
    // The page may be destroyed while the request runs. The pointer then turns null, and no member
    // may be touched after the await before it has been tested.
    QPointer<PartyFormPage> self(this);
    std::optional<QStringList> texts;
    QString error;
    try {
        // Reached only with an id: render() schedules the load only when there is one, and the
        // retry exists only after such a load has failed.
        texts = co_await fetchTexts(*m_id);
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!texts) {
        m_load = RecordLoad::failed;
        m_loadError = error;
    } else {
        // What was typed before the record arrived gives way to the stored values.
        for (int i = 0; i < m_inputs.size(); ++i)
            setText(i, texts->value(i));
        m_load = RecordLoad::done;
    }
    render();
}

// Refusal and load failure return before the form is shown. The form itself is only updated here,
// apart from the intro card, which is built anew so that stats() is asked again.
void PartyFormPage::render()
{
    if (!allowed()) {
        showForbidden(forbiddenText());
        return;
    }
    if (m_load == RecordLoad::failed) {
        showError(m_loadError, [this] { startLoad(); });
        return;
    }
    // The record is asked for once the form may be shown (never for a user without the right),
    // right after its first frame.
    if (m_id && !m_loadStarted) {
        // Set before the load is scheduled, so that a render in between, or the one inside
        // startLoad(), does not schedule a second one.
        m_loadStarted = true;
        scheduleAfterCurrentEvent(this, [this] { startLoad(); });
    }
    auto* intro = new PageIntroCard(m_look.title, m_look.subtitle, m_look.icon, stats(), nullptr, m_look.gradientStart,
                                    m_look.gradientEnd);
    if (m_intro) {
        m_column->replaceWidget(m_intro, intro);
        m_intro->deleteLater();
    } else {
        m_column->insertWidget(0, intro);
    }
    m_intro = intro;
    setLabelText(m_errorBox, m_error); // a server's message may be of any length
    m_errorBox->setVisible(!m_error.isEmpty());
    m_save->setBusy(m_saving);
    m_save->setEnabled(partyform::saveAllowed(m_load, m_saving));
    setBody(m_scroll);
}

void PartyFormPage::startSave()
{
    // Repeats the button's condition because Enter in a field comes here without passing the
    // button, and the right may have changed since the last render.
    if (!allowed() || !partyform::saveAllowed(m_load, m_saving))
        return;
    fireAndForget(save());
}

QCoro::Task<void> PartyFormPage::save()
{
    const std::optional<QString> refused = partyform::nameRule(text(0));
    m_nameMessage->setText(refused.value_or(QString()));
    m_nameMessage->setVisible(refused.has_value());
    // A refused name leaves before m_saving is set, so the form stays usable and nothing is sent.
    if (refused)
        co_return;
    // Set before the first await, so that a second click or Enter during the request meets it in
    // startSave().
    m_saving = true;
    m_error.clear();
    render();

    // The texts are read before the request starts; what is typed while it runs is not part of it.
    QList<std::pair<const char*, QString>> values;
    for (int i = 0; i < m_fields.size(); ++i)
        values.push_back({m_fields[i].key, text(i)});
    QPointer<PartyFormPage> self(this);
    // Whether it holds a value decides the outcome, not its text: a failure with an empty message
    // still keeps the page open.
    std::optional<QString> error;
    try {
        co_await send(m_id, partyform::buildPayload(values));
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    if (!error) {
        closePage();
        co_return;
    }
    // The inputs are left as they are, so the user can correct them and save again.
    m_error = *error;
    render();
}
