#pragma once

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

// Records of an RFC 4180 text; a field may hold line breaks when quoted.
// Both CR LF and LF end a record.
std::optional<QList<QStringList>> Parse(const QString& text, ParseError* error);

} // namespace Csv
