#pragma once

#include <QByteArray>
#include <QString>

// Windows code page 1252, the encoding of every settings, record and text file the programs
// exchange. Characters outside the code page are written as '?'.
namespace cp1252 {

QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);
QByteArray encode(const QString& text);
// True when every character of text has a cp1252 byte.
bool isEncodable(const QString& text);
// The cp1252 byte of one character, or -1 when it has none.
int byteOf(QChar c);
QChar charOf(unsigned char byte);

} // namespace cp1252
