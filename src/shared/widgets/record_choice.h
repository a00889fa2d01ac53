#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QComboBox;
class QStandardItemModel;
class QWidget;

// Single-choice selectors of records: each entry shows a record's name and stands for its id. A
// value that is not among the entries shows no choice (QComboBox would pick its first entry by
// itself) while the caller keeps the value.
namespace kavo {

struct RecordChoice {
    std::int64_t id = 0;
    QString name;
};

// Replaces the entries of `model`; several selectors may share one model.
void fillRecordChoices(QStandardItemModel& model, const QList<RecordChoice>& choices);
// A selector over its own entries, with `accessibleName` for screen readers.
QComboBox* makeRecordSelector(const QString& accessibleName, QWidget* parent = nullptr);
void fillRecordChoices(QComboBox* box, const QList<RecordChoice>& choices);
// Shows `id` as the current entry, or none; emits nothing.
void showRecordChoice(QComboBox* box, std::optional<std::int64_t> id);
// The id of the entry at `index`, none for -1.
std::optional<std::int64_t> recordChoiceAt(const QComboBox* box, int index);

template <class Records>
QList<RecordChoice> recordChoices(const Records& records)
{
    QList<RecordChoice> out;
    for (const auto& r : records)
        out.append({r.id, r.name});
    return out;
}

} // namespace kavo
