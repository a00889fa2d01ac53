#pragma once

// Small steps the end-to-end tests share: the stand-in's demo company, the keys of a posted body
// in their order, choosing or retyping in a form as a user does, and reading a long list.

#include "e2e/e2e_client.h"
#include "shared/models/json_read.h"
#include "shared/widgets/long_list.h"
#include "standin_server.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <functional>

namespace e2e {

// The demo company, signed in with the login code "100".
inline kavo::standin::DemoLogins demoLogins()
{
    kavo::standin::DemoLogins logins;
    logins.companyCode = QStringLiteral("100");
    return logins;
}

inline QStringList keys(const Json& object)
{
    QStringList out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

// Picks the item with `text`, as a user's choice in the list does.
inline void choose(QComboBox* box, const QString& text)
{
    QVERIFY(box);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Replaces what the field holds by typing.
inline void retype(QLineEdit* field, const QString& text)
{
    QVERIFY(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    typeInto(field, text);
}

// Goes down the screen's long list from its first row, scrolling each row into view as a reader
// reaches it (only the rows near the view are built), until `visit` answers false. False when
// the screen shows no long list.
inline bool walkRows(const QWidget* screen, const std::function<bool(QWidget* row)>& visit)
{
    auto* list = screen ? screen->findChild<LongList*>() : nullptr;
    if (!list)
        return false;
    for (int row = 0; row < list->rowCount(); ++row) {
        QWidget* w = list->showRow(row);
        if (w && !visit(w))
            break;
    }
    return true;
}

} // namespace e2e
