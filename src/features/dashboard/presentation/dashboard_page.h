#pragma once

#include "shared/models/oversight_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QElapsedTimer>
#include <QPointer>

class QScrollArea;
class VisualAnalyticsSection;

// The home screen of every signed-in user: greeting and highlights, the two charts, the
// synchronisation and older-server notices, the quick links and the explained metric cards, all
// drawn from one dashboard answer (the cached one while the server cannot be reached).
class DashboardPage : public Page {
    Q_OBJECT
public:
    explicit DashboardPage(const PageContext& context, QWidget* parent = nullptr);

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
    QScrollArea* m_scroll = nullptr;
    QElapsedTimer m_shownSince; // when the current answer was first drawn (the bars grow from then)
    QPointer<VisualAnalyticsSection> m_analytics; // the charts of that answer, moved into each redraw
    bool m_compact = false;
};
