#pragma once

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

// Small factories that every screen uses, so texts, buttons and accessibility come out the same.
namespace kavo {

// The most characters a label shows of one text: enough for any card, little enough that laying
// out a hostile answer (a 2 MB name) does not hold the window.
inline constexpr qsizetype displayTextLimit = 4000;
// `text` as a label shows it: cut after displayTextLimit - 1 characters with "…" (never inside a
// surrogate pair) when longer. Only what is shown is cut; the record keeps its text.
QString displayText(const QString& text);

// A label that shows its text as plain text (never guessed as rich text), wrapping; the text goes
// through displayText.
QLabel* makeLabel(const QString& text, theme::TextRole role, int weight = 0,
                  const QColor& color = QColor::fromRgba(theme::colors::ink), QWidget* parent = nullptr);
void setLabelColor(QLabel* label, const QColor& color);
// Changes a label's text, through displayText.
void setLabelText(QLabel* label, const QString& text);

QPushButton* makeFilledButton(const QString& text, QWidget* parent = nullptr);
QPushButton* makeOutlinedButton(const QString& text, QWidget* parent = nullptr);
// Filled with a light tint of the brand colour, its text in the brand colour.
QPushButton* makeTonalButton(const QString& text, QWidget* parent = nullptr);
QPushButton* makeTextButton(const QString& text, QWidget* parent = nullptr);
QPushButton* makeChip(const QString& text, QWidget* parent = nullptr); // checkable
// A chip of a set where exactly one is chosen (put the set in a QButtonGroup and name it with
// makeAccessibleGroup): a radio button to accessibility tools.
QPushButton* makeRadioChip(const QString& text, QWidget* parent = nullptr);

// An icon-only button; `accessibleName` is required and doubles as its tooltip.
QToolButton* makeIconButton(IconKind kind, const QString& accessibleName,
                            const QColor& color = QColor::fromRgba(theme::colors::ink), QWidget* parent = nullptr);

QFrame* makeDivider(QWidget* parent = nullptr);

// A single-line field aligned to the reading start whatever its content (digits, Latin text).
QLineEdit* makeLineEdit(const QString& hint = QString(), QWidget* parent = nullptr);
// The same alignment for a field made elsewhere.
void alignToReadingStart(QLineEdit* field);

// Labels `field` for screen readers: `label` becomes its buddy and its accessible name.
void labelField(QLabel* label, QWidget* field);

// A vertical scroll area around `body` with the page showing through.
QScrollArea* makeScrollPage(QWidget* body, QWidget* parent = nullptr);

} // namespace kavo
