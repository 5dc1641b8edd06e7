#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A sectioned settings file: "[section]" lines, each followed by "key=value" lines, in cp1252
// with CR LF line ends. Section and key names are matched without regard to case.
//
// One object is one group of reads or writes: the constructor reads the whole file, close() (or
// the destructor) writes it back, atomically, only when something was changed. Nothing is kept
// between two objects, so what one group wrote the next one reads. Lines the program does not
// know (comments, other sections, lines without '=') are written back as they were.
class IniFile {
public:
    enum class Access { ReadWrite, ReadOnly };
    // Texts shown when the file cannot be read or written back. Empty texts give the usual
    // messages followed by the file's path.
    struct Messages {
        QString ouverture;
        QString fermeture;
    };

    explicit IniFile(const QString& path, Access access = Access::ReadWrite, Messages messages = {});
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const { return path_; }
    // False when the file exists but could not be read; the reads then give their defaults and
    // the file is never written, so that what it holds is not lost.
    bool isOpen() const { return opened_; }
    // Writes the file back when something was changed. False, after the closing message, when it
    // could not be written; the file is then left as it was.
    bool close();

    // A missing section or key, or a value that is not a whole number, gives the default. A value
    // that cannot be read at all (control characters, NUL bytes) gives the default, which is
    // written back to the key unless the file is read only.
    bool readBool(const QString& section, const QString& key, bool defaut);
    int readInteger(const QString& section, const QString& key, int defaut);
    QString readString(const QString& section, const QString& key, const QString& defaut);

    // Writing an existing key keeps its spelling. In a read-only file writes are ignored.
    void writeBool(const QString& section, const QString& key, bool value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeString(const QString& section, const QString& key, const QString& value);

    QStringList sections() const;
    QStringList sectionKeys(const QString& section) const;
    void eraseSection(const QString& section);
    bool sectionExists(const QString& section) const;
    bool keyExists(const QString& section, const QString& key) const;

    // The whole number a text holds: decimal, optional sign, blanks around; nullopt otherwise.
    static std::optional<int> parseInteger(const QString& text);

private:
    struct Line {
        QString text; // the line as it is written back
        QString key;  // empty when the line is not "key=value"
        QString value;
        bool unreadable = false;
    };
    struct Section {
        QString name;
        QString header; // empty for the lines before the first section
        std::vector<Line> lines;
        QHash<QString, qsizetype> keys; // folded name -> first line holding that key
    };

    void load();
    void parse(const QString& text);
    QByteArray serialise() const;
    void reindexSections();
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Line* findLine(const QString& section, const QString& key);
    const Line* findLine(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    QString path_;
    Access access_;
    Messages messages_;
    bool opened_ = true;
    bool dirty_ = false;
    std::vector<Section> sections_;
    QHash<QString, qsizetype> sectionIndex_; // folded name -> first section of that name
};
