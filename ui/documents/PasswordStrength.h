#pragma once

#include <QByteArray>
#include <QString>

// How long a document password holds against someone with a copy of the
// file, from zxcvbn's estimate of the guesses it takes. The bands assume an
// attacker trying a million passwords a second.
namespace PasswordStrength {

enum class Band { VeryWeak, Weak, Fair, Strong };

// The estimate in bits (log2 of the guesses); password in the document's
// code page.
double Bits(const QByteArray& password);
Band BandOf(double bits);
// In words a user understands ("very weak: ...").
QString Text(Band band);

} // namespace PasswordStrength
