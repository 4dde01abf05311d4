// The text scrambler of the book file's scrambled pages and of the remembered
// passwords of older preference files. It hides text from a casual glance; it
// protects nothing (there is no key).
#pragma once

#include <QString>

namespace CryptModule {

// The one method that scrambles; any other tag (letter case counts) leaves the text as it is.
inline constexpr const char* kEncode13 = "ENCODE13";

// Scramble or unscramble text in place with the named method.
void Encrypt(QString& text, const QString& method);
void Decrypt(QString& text, const QString& method);

// The same with "ENCODE13", returning the result.
QString EncodeText(const QString& text);
QString DecodeText(const QString& text);

} // namespace CryptModule
