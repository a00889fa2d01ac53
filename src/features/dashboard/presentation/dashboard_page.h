#pragma once

#include "shared/models/oversight_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <memory>

class DashboardHero;
class QScrollArea;
class VisualAnalyticsSection;
namespace kavo::dashboard {
struct FirstView;
}

// The home screen of every signed-in user: greeting and highlights, the two charts, the
// synchronisation and older-server notices, the quick links and the explained metric cards, all
// drawn from one dashboard answer (the cached one while the server cannot be reached).
class DashboardPage : public Page {
    Q_OBJECT
public:
    explicit DashboardPage(const PageContext& context, QWidget* parent = nullptr);
    // Where the banner reads the time; the system clock unless a test sets another.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

protected:
    void render() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reload();
    // With `partsWhenShown`, the quick links and the metric cards are made once their grids show, row
    // by row (see buildWhenShown).
    void buildContent(QWidget* body, const DashboardData& data, bool partsWhenShown);
    QWidget* syncNotice(int conflicts, QWidget* parent);
    QWidget* olderServerNotice(QWidget* parent);
    QWidget* quickLinkGrid(bool compact, const std::shared_ptr<kavo::dashboard::FirstView>& firstView, QWidget* parent);
    QWidget* metricGrid(const DashboardData& data, bool compact,
                        const std::shared_ptr<kavo::dashboard::FirstView>& firstView, QWidget* parent);

    PendingLoad<DashboardData> m_load;
    QScrollArea* m_scroll = nullptr;
    QElapsedTimer m_shownSince; // when the current answer was first drawn (the bars grow from then)
    QPointer<VisualAnalyticsSection> m_analytics; // the charts of that answer, moved into each redraw
    bool m_compact = false;
    QPointer<DashboardHero> m_hero; // the banner of the current drawing
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
