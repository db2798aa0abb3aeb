#ifndef SQLFILTER_H
#define SQLFILTER_H

#include <QString>
#include <QStringList>
#include <QVariant>

// The WHERE part of a list query: fixed condition texts joined by AND, each with its bound value.
class SqlFilter
{
public:
    void add(const QString& condition, const QVariant& value)
    {
        conditions << condition;
        values << value;
    }
    // " WHERE a AND b", or nothing without conditions.
    QString where() const
    {
        return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }

    QStringList conditions;
    QVariantList values;
};

#endif
