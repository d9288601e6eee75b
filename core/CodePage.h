#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Field texts are Windows-1252 bytes; these are the one conversion to and from
// the text the screen shows.
QString ToScreenText(const QByteArray& bytes);
QString ToScreenText(QByteArrayView bytes);
// nullopt when some character has no single-byte form: it is refused, never replaced.
std::optional<QByteArray> FromScreenText(const QString& text);
// CR, LF or a zero byte would break the one-field-per-line file layout.
bool HasLineBreakOrNul(const QByteArray& bytes);
