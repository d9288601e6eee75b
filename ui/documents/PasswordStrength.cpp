/*
 * Rates a password in three stages that share no state: Bits gets zxcvbn's estimate for it, BandOf
 * sorts that number into one of four bands, and Text gives the band's sentence for the user.
 */
#include "documents/PasswordStrength.h"

#include "core/CodePage.h"
#include "core/SecureWipe.h"

#include <QCoreApplication>

#include <zxcvbn.h>

namespace PasswordStrength {

double Bits(const QByteArray& password)
{
    // zxcvbn reads UTF-8; the copy is wiped after.
    QString shown = ToScreenText(password);
    QByteArray utf8 = shown.toUtf8();
    ForgetShown(shown);
    // The first null passes no extra word list; the second asks for no match details, so there is
    // no result list to free.
    const double bits = ZxcvbnMatch(utf8.constData(), nullptr, nullptr);
    Forget(utf8);
    return bits;
}

Band BandOf(double bits)
{
    // 2^30 guesses take 18 minutes at a million a second, 2^45 a year,
    // 2^60 36,000 years.
    if (bits < 30)
        return Band::VeryWeak;
    // Each test relies on the ones above it, and a bound belongs to the higher band: 30 bits is
    // Weak, 45 is Fair, 60 is Strong.
    if (bits < 45)
        return Band::Weak;
    if (bits < 60)
        return Band::Fair;
    return Band::Strong;
}

QString Text(Band band)
{
    switch (band) {
    case Band::VeryWeak:
        return QCoreApplication::translate("PasswordStrength",
                                           "very weak: anyone with a copy of the file can guess it within minutes");
    case Band::Weak:
        return QCoreApplication::translate(
            "PasswordStrength", "weak: anyone with a copy of the file and a few computers can guess it within a year");
    case Band::Fair:
        return QCoreApplication::translate(
            "PasswordStrength",
            "fair: guessing it takes years, but a determined attacker with many computers may do it");
    case Band::Strong:
        return QCoreApplication::translate("PasswordStrength",
                                           "strong: no one with a copy of the file is expected to guess it");
    }
    // Reached only by a value outside the four bands.
    return {};
}

} // namespace PasswordStrength
