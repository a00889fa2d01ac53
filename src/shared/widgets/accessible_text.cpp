#include "shared/widgets/accessible_text.h"

#include "shared/widgets/states/section_card.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace {

// Direction marks and isolates change how a text is drawn, not what it says.
QString spoken(QString text)
{
    static const QList<QChar> marks{QChar(0x200E), QChar(0x200F), QChar(0x2066), QChar(0x2067), QChar(0x2068),
                                    QChar(0x2069), QChar(0x202A), QChar(0x202B), QChar(0x202C)};
    for (const QChar mark : marks)
        text.remove(mark);
    return text.trimmed();
}

// Inside a button of its own (an edit button on the card): that button says it itself.
bool insideOtherButton(const QWidget* w, const QWidget* card)
{
    for (const QWidget* p = w->parentWidget(); p && p != card; p = p->parentWidget())
        if (qobject_cast<const QAbstractButton*>(p))
            return true;
    return false;
}

// True when `text` is the whole name or one of its words' runs at a word boundary (the title in
// "شركة النور فاتورة #12").
bool saysPart(const QString& name, const QString& text)
{
    return name == text || name.startsWith(text + QLatin1Char(' ')) || name.endsWith(QLatin1Char(' ') + text)
           || name.contains(QLatin1Char(' ') + text + QLatin1Char(' '));
}

} // namespace

namespace kavo {

void describeByContent(QWidget* card)
{
    const QString name = spoken(card->accessibleName());
    QStringList parts;
    for (QWidget* w : card->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(card) || insideOtherButton(w, card))
            continue;
        QString text;
        if (const auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (const auto* badge = qobject_cast<SoftBadge*>(w))
            text = badge->text();
        else
            continue;
        text = spoken(text);
        if (text.isEmpty() || saysPart(name, text) || parts.contains(text))
            continue;
        parts << text;
    }
    card->setAccessibleDescription(parts.join(QStringLiteral("، ")));
}

void nameForRecord(QAbstractButton* button, const QString& record)
{
    // The button's own words: its text, or for an icon-only button the name it had before any record.
    if (!button->property("kavoBaseName").isValid())
        button->setProperty("kavoBaseName", button->accessibleName());
    const QString text = button->text().remove(QLatin1Char('&'));
    const QString base = text.isEmpty() ? button->property("kavoBaseName").toString() : text;
    const QString name = record.trimmed().isEmpty() ? base : base + QStringLiteral(" — ") + record.trimmed();
    // Unchanged names are left alone: each change is news to a screen reader.
    if (button->accessibleName() != name)
        button->setAccessibleName(name);
}

} // namespace kavo
