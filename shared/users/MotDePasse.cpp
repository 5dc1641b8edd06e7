#include "shared/users/MotDePasse.h"

#include <QByteArray>

#include <sodium.h>

namespace users {
namespace {

const QString kPrefixeHache = QStringLiteral("$argon2id$");

bool sodiumPret() {
    static const bool pret = sodium_init() >= 0;
    return pret;
}

// The typed text in the bytes that are hashed, wiped when it goes out of scope.
class Octets {
public:
    explicit Octets(const QString& texte) : octets_(texte.toUtf8()) {}
    ~Octets() { sodium_memzero(octets_.data(), size_t(octets_.size())); }
    Octets(const Octets&) = delete;
    Octets& operator=(const Octets&) = delete;
    const char* data() const { return octets_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(octets_.size()); }

private:
    QByteArray octets_;
};

} // namespace

std::optional<QString> hacheMotDePasse(const QString& motDePasse) {
    if (!sodiumPret()) return std::nullopt;
    const Octets clair(motDePasse);
    char hache[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hache, clair.data(), clair.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return QString::fromLatin1(hache);
}

bool estHache(const QString& stocke) {
    return stocke.startsWith(kPrefixeHache);
}

bool motDePasseCorrespond(const QString& saisi, const QString& stocke) {
    if (saisi.isEmpty()) return false;
    if (estHache(stocke)) {
        if (!sodiumPret()) return false;
        const QByteArray hache = stocke.toLatin1();
        const Octets clair(saisi);
        return crypto_pwhash_str_verify(hache.constData(), clair.data(), clair.size()) == 0;
    }
    // Plain values of older files. Compared in constant time once the lengths agree, so that the
    // time taken says nothing about how much of the password was right.
    if (saisi.size() != stocke.size()) return false;
    if (!sodiumPret()) return saisi == stocke;
    return sodium_memcmp(saisi.constData(), stocke.constData(), size_t(saisi.size()) * sizeof(QChar)) == 0;
}

} // namespace users
