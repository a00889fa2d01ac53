#pragma once

#include <QWidget>

class QGridLayout;

namespace kavo {
inline constexpr int twoCardMinWidth = 760;
// Two cards stand side by side from an available width of 760, else one above the other.
inline bool twoCardsSideBySide(int availableWidth) { return availableWidth >= twoCardMinWidth; }
} // namespace kavo

// Places two cards by the rule above, re-deciding whenever its width changes.
class TwoCardRow : public QWidget {
    Q_OBJECT
public:
    TwoCardRow(QWidget* first, QWidget* second, QWidget* parent = nullptr);
    bool sideBySide() const { return m_sideBySide; }
    // The height it takes at `width`, by the rule above, before it has been given that width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(bool sideBySide);
    QGridLayout* m_grid;
    QWidget* m_first;
    QWidget* m_second;
    bool m_sideBySide = false;
};
