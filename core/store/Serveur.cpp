/*
 * Keeps, for the whole program, which data folders keep their tables on a server and with which
 * libpq connection string. Folders are keyed by their cleaned absolute path, so different
 * spellings of one folder find the same entry. Only declare() writes the map; of() and onServer()
 * read it. valid() and withoutPassword() let libpq parse the string and do not touch the map.
 */
#include "core/store/Serveur.h"

#include <QDir>
#include <QFileInfo>

#include <libpq-fe.h>

#include <map>

namespace store::Serveur {
namespace {

std::map<QString, QString>& registry() {
    // Allocated once and never freed, so it lasts as long as the program.
    static auto* r = new std::map<QString, QString>;
    return *r;
}

QString key(const QString& folder) {
    // "data/../data" and the folder's absolute path give the same key.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

void declare(const QString& folder, const QString& conninfo) {
    // A string of spaces counts as empty and removes the folder's entry.
    if (conninfo.trimmed().isEmpty())
        registry().erase(key(folder));
    else
        registry()[key(folder)] = conninfo.trimmed();
}

QString of(const QString& folder) {
    const auto& r = registry();
    // With nothing declared, the lookup skips building the key.
    if (r.empty()) return {};
    const auto it = r.find(key(folder));
    return it == r.end() ? QString() : it->second;
}

bool onServer(const QString& folder) {
    return !of(folder).isEmpty();
}

bool valid(const QString& conninfo, QString* error) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    if (!opts) {
        if (error) *error = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("chaîne de connexion invalide");
        PQfreemem(err);
        return false;
    }
    PQconninfoFree(opts);
    return true;
}

QString withoutPassword(const QString& conninfo) {
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    if (!opts) return QStringLiteral("(chaîne de connexion invalide)");
    QStringList parts;
    // The option array ends at a null keyword; options the string did not set have no value and
    // are left out.
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val || QByteArray(o->keyword) == "password") continue;
        QString v = QString::fromUtf8(o->val);
        // Backslashes and quotes are escaped first. Then a value with a space or an escape, or an
        // empty one, is quoted: "my db" becomes 'my db', and an empty value becomes ''.
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        const bool plain = !v.isEmpty() && !v.contains(QLatin1Char(' ')) && !v.contains(QLatin1Char('\\')) &&
                           !v.contains(QLatin1Char('\''));
        parts << QString::fromUtf8(o->keyword) + QLatin1Char('=') +
                     (plain ? v : QLatin1Char('\'') + v + QLatin1Char('\''));
    }
    PQconninfoFree(opts);
    return parts.join(QLatin1Char(' '));
}

} // namespace store::Serveur
