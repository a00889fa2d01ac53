#pragma once

#include <QLineEdit>

#include <functional>

// A search box: Enter runs the submit action with the text as it stands; the clear button empties
// the field and runs it with "". Typing alone runs nothing. The screen keeps the field and reads or
// sets its text like any line edit.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    SearchField(const QString& hint, std::function<void(const QString&)> onSubmit, QWidget* parent = nullptr);
    QAction* clearAction() const { return m_clear; }

private:
    std::function<void(const QString&)> m_onSubmit;
    QAction* m_clear;
};
