#pragma once

#include "shared/models/json_read.h"
#include "shared/theme/icons.h"
#include "shared/widgets/page.h"
#include "shared/widgets/party_form_rules.h"
#include "shared/widgets/states/page_intro_card.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class BusyButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One text field of a party form; the first field of a form is the name, checked by the name rule.
struct PartyField {
    QString label;
    const char* key;
    bool multiline = false; // four lines high
};

// What a form shows around its fields.
struct PartyFormLook {
    QString title;
    QString subtitle;
    kavo::IconKind icon;
    QColor gradientStart;
    QColor gradientEnd;
    QString sectionHeading; // above the fields; none when empty
    QString saveText;
    bool enterSaves = true; // Enter in a one-line field saves, as the button does; else only the button
};

// The base of the client and supplier forms: a new record, or an edited one loaded once after the
// first frame. The save trims every field, sends all keys in the fields' order and closes the form;
// a failure shows its text above the button. While an edit's record is loading, or after its load
// failed, nothing can be saved: blank fields must never overwrite the stored record.
class PartyFormPage : public Page {
    Q_OBJECT
public:
    // The field holding `key` (a QLineEdit, or a QPlainTextEdit when multi-line).
    QWidget* field(const char* key) const;
    BusyButton* saveButton() const { return m_save; }
    bool isEdit() const { return m_id.has_value(); }

protected:
    PartyFormPage(const PageContext& context, std::optional<std::int64_t> id, QList<PartyField> fields,
                  PartyFormLook look, QWidget* parent = nullptr);

    // Called at the end of the subclass's constructor: the first drawing and, for an edit the user
    // may open, the load of the record right after it.
    void begin();

    virtual bool allowed() const { return true; }
    virtual QString forbiddenText() const { return {}; }
    virtual std::vector<IntroStat> stats() const { return {}; }
    // The record's texts in the fields' order.
    virtual QCoro::Task<QStringList> fetchTexts(std::int64_t id) = 0;
    virtual QCoro::Task<void> send(std::optional<std::int64_t> id, Json body) = 0;

    QString text(int index) const;
    void render() override;

private:
    void setText(int index, const QString& text);
    void startLoad();
    QCoro::Task<void> load();
    void startSave();
    QCoro::Task<void> save();

    std::optional<std::int64_t> m_id;
    QList<PartyField> m_fields;
    PartyFormLook m_look;
    QList<QWidget*> m_inputs;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_intro = nullptr;
    QLabel* m_nameMessage = nullptr;
    QLabel* m_errorBox = nullptr;
    BusyButton* m_save = nullptr;
    kavo::partyform::RecordLoad m_load = kavo::partyform::RecordLoad::none;
    QString m_loadError;
    bool m_loadStarted = false;
    bool m_saving = false;
    QString m_error;
};
