#pragma once

#include <QByteArray>
#include <QList>

// Overwrites the bytes of a secret before its memory goes back to the
// allocator. A buffer another QByteArray still shares is left alone (the other
// holder still needs it); it is wiped when the last holder forgets it.
void WipeBytes(QByteArray& secret);
// Wipes and empties.
void Forget(QByteArray& secret);
void Forget(QList<QByteArray>& secrets);
