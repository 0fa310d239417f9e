#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

// The fields of a request's head, its first line aside, by lower-case name.
inline QMap<QByteArray, QByteArray> headerFields(const QList<QByteArray>& headLines)
{
    QMap<QByteArray, QByteArray> fields;
    for (qsizetype i = 1; i < headLines.size(); ++i) {
        const qsizetype colon = headLines[i].indexOf(':');
        if (colon > 0)
            fields.insert(headLines[i].first(colon).trimmed().toLower(), headLines[i].sliced(colon + 1).trimmed());
    }
    return fields;
}
