/*
 * Turns rows of fields into CSV text and CSV bytes back into rows. Writing quotes only the fields
 * that need it and joins them. Reading is one pass over the bytes, in which a few flags tell
 * whether the position is inside quotes and whether the row has begun; the first malformed field
 * ends it with a row number and a text.
 */
#include "cli/Csv.h"

#include <QCoreApplication>

namespace Csv {

QString Quote(const QString& field)
{
    const bool needsQuotes =
        field.contains(u',') || field.contains(u'"') || field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    QString quoted = field;
    // Doubling comes before the outer quotes are added, so those stay single: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString FormatRow(const QStringList& fields)
{
    QStringList quoted;
    for (const auto& f : fields)
        quoted.append(Quote(f));
    return quoted.join(u',') + QStringLiteral("\r\n");
}

std::optional<QList<QStringList>> Parse(QByteArrayView utf8, ParseError* error, qsizetype maxRecords)
{
    // The bytes that matter are ASCII, which never occurs inside a UTF-8
    // sequence: fields are cut from the bytes and decoded one by one.
    QList<QStringList> rows;
    QStringList row;
    QByteArray field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field began with a quote
    // Tells a blank line from a row whose only field is empty: a line holding just "" or a single
    // comma is a record.
    bool rowHasContent = false;
    // Counts records, not lines: blank lines and line breaks inside quotes leave it alone.
    int rowNumber = 1;
    const qsizetype n = utf8.size();

    auto endField = [&] {
        row.append(QString::fromUtf8(field));
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        rows.append(row);
        row.clear();
        rowHasContent = false;
        ++rowNumber;
    };

    for (qsizetype i = 0; i < n && rows.size() != maxRecords; ++i) {
        const char c = utf8[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one and the field goes on; a single one closes it.
                if (i + 1 < n && utf8[i + 1] == '"') {
                    field.append('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        if (c == '"') {
            if (!field.isEmpty() || wasQuoted) {
                if (error)
                    *error = {rowNumber, QCoreApplication::translate("kmtool", "a quote inside an unquoted field")};
                return std::nullopt;
            }
            quoted = wasQuoted = rowHasContent = true;
        } else if (c == ',') {
            endField();
            rowHasContent = true;
        } else if (c == '\r' || c == '\n') {
            // A lone CR ends a record as well.
            if (c == '\r' && i + 1 < n && utf8[i + 1] == '\n')
                ++i;
            if (rowHasContent || !field.isEmpty())
                endRow(); // a blank line holds no record
        } else {
            if (wasQuoted) {
                if (error)
                    *error = {rowNumber, QCoreApplication::translate("kmtool", "text after a closing quote")};
                return std::nullopt;
            }
            field.append(c);
            rowHasContent = true;
        }
    }
    if (rows.size() == maxRecords)
        return rows;
    if (quoted) {
        if (error)
            *error = {rowNumber, QCoreApplication::translate("kmtool", "a quoted field that never ends")};
        return std::nullopt;
    }
    // The last record may lack its line break.
    if (rowHasContent || !field.isEmpty())
        endRow();
    return rows;
}

} // namespace Csv
