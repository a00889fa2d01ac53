/*
 * Extends a line edit with a submit callback that runs on Enter and on the clear action, and not
 * on plain typing.
 */
#include "shared/widgets/states/search_field.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/field_icon.h"

#include <QAction>

using namespace kavo;

SearchField::SearchField(const QString& hint, std::function<void(const QString&)> onSubmit, QWidget* parent)
    : QLineEdit(parent), m_onSubmit(std::move(onSubmit))
{
    setPlaceholderText(hint);
    setAccessibleName(hint);
    // Qt's built-in clear button hides on an empty field and would not run the submit action, so
    // an action of our own takes its place.
    setClearButtonEnabled(false);
    alignToReadingStart(this);
    addFieldIcon(this, IconKind::search, FieldIconSide::start, QColor::fromRgba(theme::colors::muted));
    // Always shown, also on an empty field: clearing an empty search still reloads everything.
    m_clear = addAction(makeIcon(IconKind::close, QColor::fromRgba(theme::colors::muted)), QLineEdit::TrailingPosition);
    m_clear->setText(QStringLiteral("مسح البحث"));
    m_clear->setToolTip(QStringLiteral("مسح البحث"));
    connect(m_clear, &QAction::triggered, this, [this] {
        // Empties the field before the callback, so a callback that reads the field sees the same
        // empty text it is given.
        clear();
        if (m_onSubmit)
            m_onSubmit(QString());
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_onSubmit)
            m_onSubmit(text());
    });
}
