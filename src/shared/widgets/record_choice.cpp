/*
 * Fills combo boxes with records and translates between a record's id and its row. The id travels
 * with each item under its own data role, so equal names stay distinct. After a fill nothing is
 * selected, so the caller shows its value again with showRecordChoice().
 */
#include "shared/widgets/record_choice.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace kavo {

namespace {
constexpr int idRole = Qt::UserRole + 1;
}

void fillRecordChoices(QStandardItemModel& model, const QList<RecordChoice>& choices)
{
    model.clear();
    for (const RecordChoice& c : choices) {
        auto* item = new QStandardItem(c.name);
        item->setData(QVariant::fromValue<qlonglong>(c.id), idRole);
        item->setEditable(false);
        model.appendRow(item);
    }
}

QComboBox* makeRecordSelector(const QString& accessibleName, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setAccessibleName(accessibleName);
    box->setModel(new QStandardItemModel(box));
    box->setCurrentIndex(-1);
    return box;
}

void fillRecordChoices(QComboBox* box, const QList<RecordChoice>& choices)
{
    // Refilling moves the current index by itself; blocked signals keep that from looking like a
    // user's choice.
    const QSignalBlocker quiet(box);
    if (auto* model = qobject_cast<QStandardItemModel*>(box->model()))
        fillRecordChoices(*model, choices);
    box->setCurrentIndex(-1);
}

void showRecordChoice(QComboBox* box, std::optional<std::int64_t> id)
{
    const QSignalBlocker quiet(box);
    // findData() gives -1 for an unknown id, which clears the selection.
    box->setCurrentIndex(id ? box->findData(QVariant::fromValue<qlonglong>(*id), idRole) : -1);
}

std::optional<std::int64_t> recordChoiceAt(const QComboBox* box, int index)
{
    if (index < 0 || index >= box->count())
        return std::nullopt;
    return box->itemData(index, idRole).toLongLong();
}

} // namespace kavo
