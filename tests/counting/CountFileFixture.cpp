/*
 * Builds raw count-file records and headers byte by byte, so tests can compare them with what
 * FichierComptage writes.
 */
#include "tests/counting/CountFileFixture.h"

#include "shared/countfile/Extended.h"

namespace countfixture {

// Layout: link in bytes 0–1 (low byte first), code length at 2, code bytes from 3, ten-byte
// quantity from 23.
QByteArray enreg(int lien, const QByteArray& code, long double quantite) {
    QByteArray r(33, '\0');
    setU16(r, 0, lien);
    r[2] = static_cast<char>(code.size());
    for (qsizetype i = 0; i < code.size() && i < 20; ++i)
        r[3 + i] = code[i];
    const extended::Bytes q = extended::toBytes(quantite);
    for (int i = 0; i < 10; ++i)
        r[23 + i] = static_cast<char>(q[static_cast<std::size_t>(i)]);
    return r;
}

QByteArray entete(int tete, int n, int d) {
    QByteArray h(33, '\0');
    setU16(h, 0, tete);
    setU16(h, 2, n);
    setU16(h, 4, d);
    return h;
}

} // namespace countfixture
