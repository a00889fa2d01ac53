#pragma once

// Finding what a screen shows, for assertions: only what is visible in the window counts.
//
//   QWidget* c = cardNamed(page, u"فاتورة #12"_s);      // a list card by its accessible name
//   QPushButton* b = visibleButton(c, u"sendButton"_s);
//   QVERIFY(visibleTexts(c).contains(u"الإجمالي 10.00 ج.م"_s));

#include "shared/widgets/states/section_card.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

// The visible widgets of that object name under `root`, top to bottom.
inline QList<QWidget*> visibleWidgets(const QWidget* root, const QString& objectName)
{
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>(objectName))
        if (w->isVisibleTo(root->window()))
            out << w;
    std::sort(out.begin(), out.end(), [root](QWidget* a, QWidget* b) {
        return a->mapTo(root->window(), QPoint()).y() < b->mapTo(root->window(), QPoint()).y();
    });
    return out;
}

// The visible widget whose accessible name is `name` (a list card carries its title), or null.
inline QWidget* cardNamed(const QWidget* root, const QString& name)
{
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->accessibleName() == name && w->isVisibleTo(root->window()))
            return w;
    return nullptr;
}

// The first visible button of that object name (or accessible name) under `root`, or null.
inline QPushButton* visibleButton(const QWidget* root, const QString& name)
{
    if (!root)
        return nullptr;
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if ((b->objectName() == name || b->accessibleName() == name || b->text() == name) && b->isVisibleTo(root->window()))
            return b;
    return nullptr;
}

// The texts of the visible labels under `root`, in creation order.
inline QStringList visibleTexts(const QWidget* root)
{
    QStringList out;
    for (const QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisibleTo(root->window()))
            out << l->text();
    return out;
}

// The texts of the visible widgets of type W that have text() (badges, chips), in creation order.
template <class W>
QStringList visibleTextsOf(const QWidget* root)
{
    QStringList out;
    for (const W* w : root->findChildren<W*>())
        if (w->isVisibleTo(root->window()))
            out << w->text();
    return out;
}

// The texts of the visible labels under `root`, in creation order.
inline QStringList labelTexts(const QWidget* root) { return visibleTexts(root); }

// The texts of the visible badges under `root`, in creation order.
inline QStringList badgeTexts(const QWidget* root) { return visibleTextsOf<SoftBadge>(root); }
