#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Overwrites the bytes of a secret before its memory goes back to the
// allocator. A buffer another QByteArray still shares is left alone (the other
// holder still needs it); it is wiped when the last holder forgets it.
void WipeBytes(QByteArray& secret);
// Wipes and empties.
void Forget(QByteArray& secret);
void Forget(QList<QByteArray>& secrets);

// Overwrites the characters of a text a widget showed, in the buffer itself,
// for every holder of it: the widget's own copy and whatever shares it. Only
// for a text about to be dropped by all of them; read-only data is left alone.
void WipeInPlace(const QString& shown);
// WipeInPlace, then empties.
void ForgetShown(QString& shown);
void ForgetShown(QStringList& shown);
