// The "ENCODE13" scrambler: a fixed rotation over the printable ASCII codes.
#include "foundation/CryptModule.h"

namespace {

// The rotation runs over the codes 33 ("!") to 126 ("~"), 94 codes, by 47 places,
// half the range, so scrambling twice gives the text back. Blanks, tabs, line breaks
// and every code outside the range (Windows-1252 accents, anything beyond) stay as they
// are, so a scrambled text keeps its length and its lines.
// The pair is chosen with the book file in mind: a PAGE line begins with "<", which
// scrambles to "k", never to "<" or "*", so a scrambled line cannot be taken for a
// comment line ("<?", "<!", "*"). Whatever scrambles to "<", ">", "&" or a double
// quote does so in a scrambled text too; a writer that puts scrambled text inside
// markup escapes it like any other text.
constexpr int kFirstCode = 33;
constexpr int kLastCode = 126;
constexpr int kRangeSize = kLastCode - kFirstCode + 1;
constexpr int kPlaces = 47;

static_assert((('<' - kFirstCode + kPlaces) % kRangeSize) + kFirstCode == 'k',
              "a scrambled page line must not begin like a comment line");

void rotate(QString& text, int places) {
    for (QChar& c : text) {
        const int code = c.unicode();
        if (code >= kFirstCode && code <= kLastCode)
            c = QChar(kFirstCode + (code - kFirstCode + places) % kRangeSize);
    }
}

bool scrambles(const QString& method) {
    return method == QLatin1String(CryptModule::kEncode13);
}

} // namespace

namespace CryptModule {

void Encrypt(QString& text, const QString& method) {
    if (scrambles(method)) rotate(text, kPlaces);
}

void Decrypt(QString& text, const QString& method) {
    if (scrambles(method)) rotate(text, kRangeSize - kPlaces);
}

QString EncodeText(const QString& text) {
    QString result = text;
    Encrypt(result, QLatin1String(kEncode13));
    return result;
}

QString DecodeText(const QString& text) {
    QString result = text;
    Decrypt(result, QLatin1String(kEncode13));
    return result;
}

} // namespace CryptModule
