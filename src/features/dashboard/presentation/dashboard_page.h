#pragma once

#include "shared/models/oversight_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>

class DashboardHero;
class VisualAnalyticsSection;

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
    QWidget* buildContent(const DashboardData& data);
    QWidget* syncNotice(int conflicts);
    QWidget* olderServerNotice();
    QWidget* quickLinkGrid(bool compact);
    QWidget* metricGrid(const DashboardData& data, bool compact);

    PendingLoad<DashboardData> m_load;
    QElapsedTimer m_shownSince; // when the current answer was first drawn (the bars grow from then)
    QPointer<VisualAnalyticsSection> m_analytics; // the charts of that answer, moved into each redraw
    bool m_compact = false;
    QPointer<DashboardHero> m_hero; // the banner of the current drawing
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
