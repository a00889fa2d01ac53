#pragma once

// Test helpers: a record is flattened into ordered "name=value" fields, and table rows list the
// fields they expect (a subset) or "FAIL" when the read must throw JsonReadError.

#include "shared/models/json_read.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QMap>
#include <QTest>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

namespace recordtest {

class Fields {
public:
    void add(const QString& name, const QString& value) { m_fields.push_back({m_prefix + name, value}); }
    void add(const QString& name, const char* value) { add(name, QString::fromUtf8(value)); }
    void add(const QString& name, std::int64_t value) { add(name, QString::number(value)); }
    void add(const QString& name, double value) { add(name, QString::number(value, 'g', 15)); }
    void add(const QString& name, bool value) { add(name, QString::fromLatin1(value ? "true" : "false")); }
    void add(const QString& name, const std::optional<std::int64_t>& value)
    {
        add(name, value ? QString::number(*value) : QStringLiteral("none"));
    }
    void add(const QString& name, const std::optional<double>& value)
    {
        add(name, value ? QString::number(*value, 'g', 15) : QStringLiteral("none"));
    }
    void add(const QString& name, const Json& value) { add(name, QString::fromUtf8(kavo::json::dump(value))); }
    void add(const QString& name, const QStringList& value) { add(name, value.join(QLatin1Char('|'))); }

    // Adds a nested record (or list of records) under "name." / "name[i].".
    template <class T, class Describe>
    void nested(const QString& name, const T& value, Describe describe)
    {
        const QString saved = m_prefix;
        m_prefix = saved + name + QLatin1Char('.');
        describe(*this, value);
        m_prefix = saved;
    }
    template <class T, class Describe>
    void list(const QString& name, const QList<T>& values, Describe describe)
    {
        add(name + QStringLiteral(".count"), std::int64_t(values.size()));
        for (qsizetype i = 0; i < values.size(); ++i)
            nested(QStringLiteral("%1[%2]").arg(name).arg(i), values[i], describe);
    }

    std::optional<QString> value(const QString& name) const
    {
        for (const auto& f : m_fields)
            if (f.first == name)
                return f.second;
        return std::nullopt;
    }

private:
    QList<QPair<QString, QString>> m_fields;
    QString m_prefix;
};

using Reader = std::function<Fields(const Json&)>;

// Wraps a record reader and its describer into one Reader.
template <class Rec, class Describe>
Reader reader(Rec (*read)(const Json&), Describe describe)
{
    return [read, describe](const Json& j) {
        Fields f;
        describe(f, read(j));
        return f;
    };
}

// Expected fields of a table row, written as UTF-8 "name=value" literals.
inline QStringList fields(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list)
        out.push_back(QString::fromUtf8(s));
    return out;
}

inline void check(const Reader& read, const QByteArray& input, const QStringList& expected)
{
    const std::optional<Json> parsed = kavo::json::parse(input);
    QVERIFY2(parsed.has_value(), "fixture is not valid JSON");
    if (expected == QStringList{QStringLiteral("FAIL")}) {
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, read(*parsed));
        return;
    }
    Fields fields;
    try {
        fields = read(*parsed);
    } catch (const kavo::JsonReadError& e) {
        QFAIL(qPrintable(QStringLiteral("unexpected read failure: %1").arg(e.message())));
    }
    for (const QString& e : expected) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        QVERIFY2(eq > 0, qPrintable(e));
        const QString name = e.left(eq);
        const std::optional<QString> actual = fields.value(name);
        QVERIFY2(actual.has_value(), qPrintable(QStringLiteral("no field %1").arg(name)));
        QCOMPARE(*actual, e.mid(eq + 1));
    }
}

// A reader handed something that is not an object must refuse it.
inline void checkRefusesNonObjects(const Reader& read)
{
    for (const char* text : {"null", "[]", "[{}]", "\"x\"", "3", "true"}) {
        const Json j = *kavo::json::parse(QByteArray(text));
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, read(j));
    }
}

// The readers of one table of readings, by the name its rows give.
using ReaderTable = QMap<QString, Reader>;

// The columns of a table of readings: the reader's name, the JSON it reads and the fields it must
// have read ("name=value"), or readFailure() when it must refuse the input.
inline void addReadColumns()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");
}

inline void readRow(const char* name, const char* reader, const char* input, QStringList expected)
{
    QTest::newRow(name) << QString::fromUtf8(reader) << QByteArray(input) << expected;
}

inline QStringList readFailure() { return {QStringLiteral("FAIL")}; }

// Checks the current row of a table of readings.
inline void checkReadRow(const ReaderTable& readers)
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QVERIFY2(readers.contains(reader), qPrintable(reader));
    check(readers.value(reader), input, expected);
}

// One row for each reader of the table, by its name; checkRefusesNonObjectsRow() takes the row.
inline void addReaderRows(const ReaderTable& readers)
{
    QTest::addColumn<QString>("reader");
    for (const QString& name : readers.keys())
        QTest::newRow(qPrintable(name)) << name;
}

inline void checkRefusesNonObjectsRow(const ReaderTable& readers)
{
    QFETCH(QString, reader);
    checkRefusesNonObjects(readers.value(reader));
}

} // namespace recordtest
