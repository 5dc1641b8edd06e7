/*
 * Keeps a settings file in memory as sections of lines stored as written, each with a hash from
 * folded key to the first line holding that key, plus one hash from folded name to the first
 * section. The constructor loads and parses the whole file. Reads go through findSection and
 * findLine; writes go through setValue, which rebuilds or inserts single lines and marks the
 * object dirty. close(), also called by the destructor, joins every line back in order and saves
 * the file atomically.
 */
#include "shared/settings/IniFile.h"

#include "shared/Cp1252.h"
#include "shared/Presenter.h"
#include "shared/settings/TextLines.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

// Names are compared trimmed and case folded, so a section written " Admin " and a lookup of
// "admin" meet.
QString fold(const QString& name) {
    return name.trimmed().toCaseFolded();
}

// Lines are already cut at CR and LF, so what this finds is any other control character, NUL
// included; tab is allowed.
bool hasControl(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t') return true;
    return false;
}

bool isQuoted(const QString& v) {
    return v.size() >= 2 && v.front() == u'"' && v.back() == u'"';
}

// As Windows does, a value between double quotes is the text inside them: this is how a value
// keeps leading or trailing blanks (a space or a tab as CSV separator).
QString unquote(const QString& raw) {
    QString v = raw.trimmed();
    if (isQuoted(v)) v = v.mid(1, v.size() - 2);
    return v;
}

// Wraps a value that has a blank at either end, or that already starts and ends with a double
// quote, in one more pair; unquote() strips exactly one pair, so both kinds read back unchanged.
QString quote(const QString& value) {
    if (value != value.trimmed() || isQuoted(value)) return u'"' + value + u'"';
    return value;
}

// What the file will hold: cp1252 only, and no line break that would cut the line in two.
QString storable(const QString& value) {
    // A round trip through cp1252 leaves only what the file will read back. Any control character
    // but tab then becomes a space, so a value "a", line feed, "b" is stored as "a b".
    QString out = cp1252::decode(cp1252::encode(value));
    for (QChar& c : out)
        if (c.unicode() < 0x20 && c != u'\t') c = u' ';
    return out;
}

} // namespace

IniFile::IniFile(const QString& path, Access access, Messages messages)
    : path_(path), access_(access), messages_(std::move(messages)) {
    if (messages_.ouverture.isEmpty())
        messages_.ouverture = QStringLiteral("Erreur lors de l'ouverture du fichier ") + path_;
    if (messages_.fermeture.isEmpty())
        messages_.fermeture = QStringLiteral("Erreur lors de la fermeture du fichier ") + path_;
    load();
}

IniFile::~IniFile() {
    close();
}

void IniFile::load() {
    // Section 0 has no name or header and is never indexed, so its lines are kept but cannot be
    // reached by name.
    sections_.push_back(Section{}); // the lines before the first section
    const QFileInfo info(path_);
    if (!info.exists()) return; // not an error: every key takes its default
    QFile file(path_);
    QByteArray bytes;
    // A folder of that name, a refused open or a failed read all count as unreadable; opened_
    // false then stops close() from overwriting the file.
    bool ok = !info.isDir() && file.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok) {
        opened_ = false;
        MessageErreur(messages_.ouverture);
        return;
    }
    // A file saved by a Linux editor as UTF-8 with a mark is still read correctly.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        parse(QString::fromUtf8(bytes.mid(3)));
    else
        parse(cp1252::decode(bytes));
}

void IniFile::parse(const QString& text) {
    const QStringList lines = textlines::split(text);
    for (const QString& lineText : lines) {
        const QString t = lineText.trimmed();
        // A header needs '[' first and a ']' after it. "[Admin" has no ']' and becomes an ordinary
        // line of the section before; "[]" opens a section with an empty name.
        if (t.startsWith(u'[')) {
            const qsizetype end = t.indexOf(u']');
            if (end > 0) {
                Section s;
                s.name = t.mid(1, end - 1).trimmed();
                s.header = lineText;
                sections_.push_back(std::move(s));
                continue;
            }
        }
        Section& s = sections_.back();
        Line line{lineText, {}, {}, false};
        const qsizetype eq = lineText.indexOf(u'=');
        // '=' must not be the first character of the untrimmed line, and a line starting with ';'
        // is a comment even if it holds '='. A line like " =x" gets an empty key and is kept but
        // never indexed.
        if (!t.startsWith(u';') && eq > 0) {
            line.key = lineText.left(eq).trimmed();
            const QString raw = lineText.mid(eq + 1);
            // Only key lines are checked; the flag makes the read functions replace the value with
            // their default.
            line.unreadable = hasControl(raw);
            line.value = unquote(raw);
        }
        if (!line.key.isEmpty()) {
            const QString k = fold(line.key);
            if (!s.keys.contains(k)) // a key given twice: the first one counts
                s.keys.insert(k, qsizetype(s.lines.size()));
        }
        s.lines.push_back(std::move(line));
    }
    // Built once all sections exist; a later section with the same folded name is kept but hidden
    // behind the first.
    reindexSections();
}

void IniFile::reindexSections() {
    sectionIndex_.clear();
    for (qsizetype i = 1; i < qsizetype(sections_.size()); ++i) {
        const QString k = fold(sections_[i].name);
        if (!sectionIndex_.contains(k)) sectionIndex_.insert(k, i);
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    const auto it = sectionIndex_.constFind(fold(name));
    return it == sectionIndex_.cend() ? nullptr : &sections_[*it];
}

IniFile::Section* IniFile::findSection(const QString& name) {
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    const auto it = s->keys.constFind(fold(key));
    return it == s->keys.cend() ? nullptr : &s->lines[*it];
}

IniFile::Line* IniFile::findLine(const QString& section, const QString& key) {
    return const_cast<Line*>(std::as_const(*this).findLine(section, key));
}

// Digits build up in 64 bits, and the loop stops once the magnitude passes INT_MAX + 1, so long
// inputs cannot overflow. "-2147483648" reaches 2147483648, is allowed, negated and returned;
// "2147483648" reaches the same value and fails the check after the loop.
std::optional<int> IniFile::parseInteger(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size()) return std::nullopt;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c - u'0');
        if (v > qint64(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(v);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaut) {
    const Line* l = findLine(section, key);
    if (!l) return defaut;
    if (l->unreadable) {
        writeBool(section, key, defaut);
        return defaut;
    }
    const auto v = parseInteger(l->value);
    // Any nonzero integer is true: "2" and "-1" read as true, "yes" gives the default.
    return v ? *v != 0 : defaut;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaut) {
    const Line* l = findLine(section, key);
    if (!l) return defaut;
    if (l->unreadable) {
        writeInteger(section, key, defaut);
        return defaut;
    }
    return parseInteger(l->value).value_or(defaut);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaut) {
    const Line* l = findLine(section, key);
    if (!l) return defaut;
    if (l->unreadable) {
        writeString(section, key, defaut);
        return defaut;
    }
    return l->value;
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    setValue(section, key, QString::number(value));
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    setValue(section, key, value);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    if (access_ == Access::ReadOnly) return;
    const QString v = storable(value);
    if (Line* l = findLine(section, key)) {
        // Writing the same readable value changes nothing, so close() does not rewrite the file.
        if (l->value == v && !l->unreadable) return;
        l->value = v;
        l->unreadable = false;
        // The key keeps its spelling, but the line is rebuilt, so its original spacing around '='
        // is not kept.
        l->text = l->key + u'=' + quote(v);
        dirty_ = true;
        return;
    }
    Section* s = findSection(section);
    // A missing section is appended after all others and indexed at once; only this entry is new,
    // so no reindex is needed.
    if (!s) {
        Section added;
        added.name = storable(section).trimmed();
        added.header = u'[' + added.name + u']';
        sections_.push_back(std::move(added));
        s = &sections_.back();
        sectionIndex_.insert(fold(s->name), qsizetype(sections_.size()) - 1);
    }
    // After the section's last key, so that comments or blank lines closing the section stay
    // where they are; only lines without a key follow, so no index moves.
    qsizetype at = 0;
    // Lines key, key, comment, blank give at = 2; a section holding only comments gets the key at
    // its start.
    for (qsizetype i = qsizetype(s->lines.size()) - 1; i >= 0; --i)
        if (!s->lines[i].key.isEmpty()) {
            at = i + 1;
            break;
        }
    const QString k = storable(key).trimmed();
    s->lines.insert(s->lines.begin() + at, Line{k + u'=' + quote(v), k, v, false});
    s->keys.insert(fold(k), at);
    dirty_ = true;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (qsizetype i = 1; i < qsizetype(sections_.size()); ++i)
        if (sectionIndex_.value(fold(sections_[i].name)) == i) out << sections_[i].name;
    return out;
}

QStringList IniFile::sectionKeys(const QString& section) const {
    QStringList out;
    const Section* s = findSection(section);
    if (!s) return out;
    for (qsizetype i = 0; i < qsizetype(s->lines.size()); ++i) {
        const Line& l = s->lines[i];
        // Duplicate keys are skipped the same way: only the line the index points to is listed.
        if (!l.key.isEmpty() && s->keys.value(fold(l.key)) == i) out << l.key;
    }
    return out;
}

void IniFile::eraseSection(const QString& section) {
    if (access_ == Access::ReadOnly || !findSection(section)) return;
    const QString k = fold(section);
    // Every section with that folded name goes, hidden duplicates too; index 0 is skipped, and
    // positions shift, hence the full reindex.
    for (auto it = sections_.begin() + 1; it != sections_.end();) {
        if (fold(it->name) == k)
            it = sections_.erase(it);
        else
            ++it;
    }
    reindexSections();
    dirty_ = true;
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::keyExists(const QString& section, const QString& key) const {
    return findLine(section, key) != nullptr;
}

QByteArray IniFile::serialise() const {
    QStringList lines;
    for (const Section& s : sections_) {
        // The unnamed first section has no header line. A file read as UTF-8 with a mark is
        // written back in cp1252, without the mark.
        if (!s.header.isEmpty()) lines << s.header;
        for (const Line& l : s.lines)
            lines << l.text;
    }
    return cp1252::encode(textlines::join(lines));
}

bool IniFile::close() {
    if (!dirty_) return true;
    // Cleared first, so the destructor's call after a failed close returns true instead of writing
    // or warning again.
    dirty_ = false;
    // A file that could not be read gets the closing message and keeps its content, even with
    // pending changes.
    if (opened_) {
        // Written beside the file and renamed over it: a crash never leaves half a file.
        QSaveFile out(path_);
        const QByteArray bytes = serialise();
        if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(bytes) == bytes.size() && out.commit()) return true;
    }
    MessageErreur(messages_.fermeture);
    return false;
}
