#pragma once

#include <QString>

#include <optional>

// How passwords are kept in "admin.opt": a salted Argon2id hash in the standard "$argon2id$..."
// text form. Values written before hashing existed are plain text and still match.
namespace users {

// The stored form of a new or changed password; nullopt when it could not be made (libsodium
// unavailable, out of memory): the caller then writes nothing.
std::optional<QString> hacheMotDePasse(const QString& motDePasse);

// True when a stored value is a hash made by hacheMotDePasse.
bool estHache(const QString& stocke);

// True when a typed password matches a stored value: a hash is verified, anything else is
// compared as plain text, case included. An empty typed password never matches.
bool motDePasseCorrespond(const QString& saisi, const QString& stocke);

} // namespace users
