#pragma once

// Server records and widget look-ups shared by the product screens' tests.

#include "shared/models/json_read.h"
#include "shared/widgets/states/section_card.h"
#include "support/screen_rig.h"
#include "support/widget_queries.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <optional>

inline Json productJson(std::int64_t id, const char* name, double quantity, std::optional<double> threshold = {},
                        double price = 10, const char* sku = "")
{
    Json p{{"id", id}, {"name", name}, {"sku", sku}, {"unit_price", price}, {"quantity", quantity},
           {"category", Json{{"id", 2}, {"name", "أجهزة"}}}, {"warehouse", Json{{"id", 1}, {"name", "المخزن الرئيسي"}}}};
    if (threshold)
        p["low_stock_threshold"] = *threshold;
    return p;
}

// A navigator whose plain pages (the scanner) answer `scanned`.
class ScanningNavigator : public RecordingNavigator {
public:
    QCoro::Task<std::any> pushPage(QWidget* page) override
    {
        delete page;
        ++scans;
        co_return scanned ? std::any(*scanned) : std::any();
    }
    std::optional<QString> scanned;
    int scans = 0;
};

// Visible descendants of `root` of type W (named `name` when given), top to bottom.
template <class W>
QList<W*> shown(const QWidget* root, const QString& name = QString())
{
    QList<W*> out;
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root->window()))
            out << w;
    std::stable_sort(out.begin(), out.end(), [root](W* a, W* b) {
        return a->mapTo(root->window(), QPoint()).y() < b->mapTo(root->window(), QPoint()).y();
    });
    return out;
}

template <class W = QAbstractButton>
W* shownChild(const QWidget* root, const QString& name)
{
    const QList<W*> all = shown<W>(root, name);
    return all.isEmpty() ? nullptr : all.first();
}

// The value shown under an intro card's stat label.
inline QString introStat(const QWidget* root, const QString& label)
{
    for (const QLabel* l : shown<QLabel>(root)) {
        if (l->text() != label)
            continue;
        const QList<QLabel*> tile = l->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        const qsizetype at = tile.indexOf(const_cast<QLabel*>(l));
        return at >= 0 && at + 1 < tile.size() ? tile[at + 1]->text() : QString();
    }
    return QString();
}
