#include "Csv.h"

namespace Csv {

QString Quote(const QString& field)
{
    const bool needsQuotes =
        field.contains(u',') || field.contains(u'"') || field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    QString quoted = field;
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

std::optional<QList<QStringList>> Parse(const QString& text, ParseError* error)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field began with a quote
    bool rowHasContent = false;
    int rowNumber = 1;
    const qsizetype n = text.size();

    auto endField = [&] {
        row.append(field);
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

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        if (c == u'"') {
            if (!field.isEmpty() || wasQuoted) {
                if (error)
                    *error = {rowNumber, QStringLiteral("a quote inside an unquoted field")};
                return std::nullopt;
            }
            quoted = wasQuoted = rowHasContent = true;
        } else if (c == u',') {
            endField();
            rowHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            if (rowHasContent || !field.isEmpty())
                endRow(); // a blank line holds no record
        } else {
            if (wasQuoted) {
                if (error)
                    *error = {rowNumber, QStringLiteral("text after a closing quote")};
                return std::nullopt;
            }
            field.append(c);
            rowHasContent = true;
        }
    }
    if (quoted) {
        if (error)
            *error = {rowNumber, QStringLiteral("a quoted field that never ends")};
        return std::nullopt;
    }
    if (rowHasContent || !field.isEmpty())
        endRow();
    return rows;
}

} // namespace Csv
