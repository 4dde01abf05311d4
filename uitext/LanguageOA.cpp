// The text table and the language-file loader.
#include "uitext/LanguageOA.h"

#include "foundation/FileNameModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <array>

// Holds the interface texts in one array indexed by TextKey and fills it from a language file. A
// load empties the array, decodes the file and splits it into key=text lines, which
// SetLanguageVariable stores through an index of lower-case names. Text hands out references into
// that array, so a reload changes what they show. gMatchStyleTexts holds copies instead, so
// BuildMatchTypeList has to run again after a load.
QStringList gMatchStyleTexts;

namespace LanguageOA {
namespace {

constexpr int kKeyCount = static_cast<int>(TextKey::Count);

// Built from the same TextKeys.def as the enum, so the position of a name here equals the value of
// its enumerator.
const char* const kKeyNames[] = {
#define ORVA_TEXT_KEY(name) #name,
#include "uitext/TextKeys.def"
#undef ORVA_TEXT_KEY
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == kKeyCount, "one name per text key");

std::array<QString, kKeyCount>& Table() {
    static std::array<QString, kKeyCount> s_table;
    return s_table;
}

// Catalogue names in lower case to their slots: the only way from a name to a slot.
const QHash<QString, int>& SlotsByName() {
    static const QHash<QString, int> s_slots = [] {
        QHash<QString, int> byName;
        for (int i = 0; i < kKeyCount; ++i)
            byName.insert(QString::fromLatin1(kKeyNames[i]).toLower(), i);
        return byName;
    }();
    return s_slots;
}

const QString kEnglishFile = QStringLiteral("Language-EnglishUS.txt");

// The whole file as text: Windows-1252, or UTF-8 when it begins with a byte-order mark.
bool ReadLanguageText(const QString& path, QString& text) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // readAll gives no failure of its own, so the error state separates a broken read from an
    // empty file, which counts as read and sets no texts.
    if (file.error() != QFileDevice::NoError) return false;
    static const QByteArray bom("\xEF\xBB\xBF");
    text = bytes.startsWith(bom) ? QString::fromUtf8(bytes.mid(bom.size()))
                                 : Strings::DecodeAnsi(bytes);
    return true;
}

// When a key occurs twice, the later line wins, even if its text is empty.
void ApplyLine(const QString& line) {
    if (line.contains(QLatin1String("'###"), Qt::CaseInsensitive)) return;
    if (!line.contains(QLatin1Char('='))) return;
    QString rest = line;
    QString key;
    Strings::PopField(rest, key, QStringLiteral("="));
    SetLanguageVariable(Strings::TrimWhite(key, true, true), rest);
}

void ApplyText(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Without this the carriage return of a CRLF file would end up at the end of every
        // caption.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        ApplyLine(line);
    }
}

bool LoadOne(const QString& path) {
    QString text;
    if (!ReadLanguageText(path, text)) {
        WinAPI::PlainBox(Strings::PrintF(QStringLiteral("File {1} is missing."), path));
        return false;
    }
    ApplyText(text);
    return true;
}

// The English file beside `path`, found ignoring case.
QString EnglishFileBeside(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    return FileNameModule::ResolvePath(QDir(folder).filePath(kEnglishFile));
}

} // namespace

// The value Count and anything else outside the catalogue gives a shared empty string; it is
// static so that the returned reference stays valid.
const QString& Text(TextKey key) {
    static const QString none;
    const int i = static_cast<int>(key);
    if (i < 0 || i >= kKeyCount) return none;
    return Table()[i];
}

bool LoadLanguageFile(const QString& path) {
    // Emptied first, so that a key the new file lacks does not keep the text of the previous
    // language.
    ClearLanguageVariables();
    if (LoadOne(path)) return true;
    // A missing file would leave every caption empty, including the language menu's own;
    // the English texts keep the program usable until another language is chosen.
    const QString english = EnglishFileBeside(path);
    // When `path` is the English file itself, a second try would only show the same message again.
    if (QFileInfo(english).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
        ClearLanguageVariables();
        LoadOne(english);
    }
    return false;
}

void ClearLanguageVariables() {
    for (QString& slot : Table())
        slot.clear();
}

bool HasTexts() {
    const auto& table = Table();
    return std::any_of(table.cbegin(), table.cend(),
                       [](const QString& text) { return !text.isEmpty(); });
}

void SetLanguageVariable(const QString& key, const QString& text) {
    const auto found = SlotsByName().constFind(key.toLower());
    if (found != SlotsByName().constEnd()) Table()[found.value()] = text;
}

void BuildMatchTypeList() {
    gMatchStyleTexts = QStringList{
        Text(TextKey::MatchExact), Text(TextKey::MatchContainsAny), Text(TextKey::MatchContainsAll),
        Text(TextKey::MatchContainsAllInOrder), Text(TextKey::MatchContainsNone)};
}

QString KeyName(TextKey key) {
    const int i = static_cast<int>(key);
    if (i < 0 || i >= kKeyCount) return {};
    return QString::fromLatin1(kKeyNames[i]);
}

std::optional<TextKey> KeyFromName(const QString& name) {
    // The index holds catalogue names only, so the result is never Count.
    const auto found = SlotsByName().constFind(name.toLower());
    if (found == SlotsByName().constEnd()) return std::nullopt;
    return static_cast<TextKey>(found.value());
}

} // namespace LanguageOA
