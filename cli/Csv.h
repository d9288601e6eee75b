#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Csv {

// One quoted-or-plain field per cell, RFC 4180.
QString Quote(const QString& field);
QString FormatRow(const QStringList& fields); // with CR LF at the end

struct ParseError {
    int row; // counted from 1, the header being row 1
    QString text;
};

// Records of an RFC 4180 text in UTF-8; a field may hold line breaks when
// quoted. Both CR LF and LF end a record. Reading stops after maxRecords
// records (all when negative), so what lies beyond is never looked at.
std::optional<QList<QStringList>> Parse(QByteArrayView utf8, ParseError* error, qsizetype maxRecords = -1);

} // namespace Csv
