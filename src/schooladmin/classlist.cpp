// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classlist.h"

#include "visibletext.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <unicode/uchar.h>

#include <array>

namespace quimbel::schoolserver {
namespace {

const QStringList pupilsColumns{QStringLiteral("Klasse"), QStringLiteral("Anmeldename"), QStringLiteral("Anzeigename")};
const QStringList teachersColumns{QStringLiteral("Anmeldename"), QStringLiteral("Anzeigename"), QStringLiteral("Klassen")};

// PostgreSQL cuts role names at 63 bytes; a longer login could never connect as itself.
constexpr qsizetype maxLoginBytes = 63;
// As long as the server's checks allow.
constexpr qsizetype maxClassNameLength = 64;
constexpr qsizetype maxDisplayNameLength = 200;

// A character as the administrator can look it up: its code point and its Unicode name.
QString characterText(char32_t character)
{
    std::array<char, 128> name{};
    UErrorCode error = U_ZERO_ERROR;
    u_charName(UChar32(character), U_EXTENDED_CHAR_NAME, name.data(), int32_t(name.size()), &error);
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    return U_SUCCESS(error) && name[0] ? QStringLiteral("%1 (%2)").arg(code, QLatin1String(name.data())) : code;
}

// Characters that show as nothing, move the text around or look like a plain one: zero-width
// and bidi marks, controls, other spaces, unassigned and private code points, the
// compatibility forms (full-width letters, ligatures, mathematical letters), and the marks
// Unicode says a font may draw as nothing (grapheme joiner, variation selectors, Hangul fillers).
bool invisibleOrDisguised(char32_t character)
{
    if (u_hasBinaryProperty(UChar32(character), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return true;
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space:
        return character != U' ';
    default:
        break;
    }
    const QChar::Decomposition decomposition = QChar::decompositionTag(character);
    return decomposition != QChar::NoDecomposition && decomposition != QChar::Canonical;
}

// Japanese and Chinese words mix these scripts by nature; any other mix in one word is how a
// name is made to look like another (a Cyrillic "а" in "Anna").
QChar::Script scriptGroup(char32_t character)
{
    const QChar::Script script = QChar::script(character);
    switch (script) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return script;
    }
}

// Logins and class names tell people and classes apart: besides ASCII only Latin letters
// (umlauts, ß, accents), so no letter of another script or a look-alike sign can pose as one.
bool identifierCharacter(char32_t character)
{
    if (character < 0x80)
        return true;
    return QChar::isLetter(character) && QChar::script(character) == QChar::Script_Latin;
}

enum class NameKind { Login, ClassName, DisplayName };

QString nameLabel(NameKind kind)
{
    switch (kind) {
    case NameKind::Login:
        return QStringLiteral("Der Anmeldename");
    case NameKind::ClassName:
        return QStringLiteral("Der Name der Klasse");
    case NameKind::DisplayName:
        break;
    }
    return QStringLiteral("Der Anzeigename");
}

// Why a name (already in NFC) could be mistaken for another, or an empty text.
QString indistinctNameProblem(NameKind kind, const QString& name)
{
    const QString label = QStringLiteral("%1 %2").arg(nameLabel(kind), quotedText(name));
    const QList<uint> characters = name.toUcs4();
    for (const uint character : characters) {
        if (invisibleOrDisguised(character))
            return QStringLiteral("%1 enthält %2, ein unsichtbares oder verwechselbares Zeichen.")
                .arg(label, characterText(character));
        if (kind != NameKind::DisplayName && !identifierCharacter(character))
            return QStringLiteral("%1 enthält %2; erlaubt sind lateinische Buchstaben, Ziffern und ASCII-Zeichen.")
                .arg(label, characterText(character));
    }
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        char32_t first = 0;
        for (const uint character : word.toUcs4()) {
            const QChar::Script script = scriptGroup(character);
            if (script == QChar::Script_Common || script == QChar::Script_Inherited)
                continue;
            if (first == 0)
                first = character;
            else if (script != scriptGroup(first))
                return QStringLiteral("%1 mischt im Wort %2 zwei Schriftsysteme: %3 und %4.")
                    .arg(label, quotedText(word), characterText(first), characterText(character));
        }
    }
    return {};
}

struct Line {
    int number = 0;
    QString text;
    bool broken = false;
};

// Each line is decoded on its own, so a broken byte is reported on the line that has it.
std::vector<Line> splitLines(const QByteArray& bytes)
{
    std::vector<Line> lines;
    const QList<QByteArray> rawLines = bytes.split('\n');
    int number = 0;
    for (QByteArray raw : rawLines) {
        ++number;
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (number == 1 && raw.startsWith("\xEF\xBB\xBF")) // spreadsheets write a byte-order mark
            raw.remove(0, 3);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        Line line{number, decoder.decode(raw), false};
        line.broken = decoder.hasError();
        lines.push_back(std::move(line));
    }
    // The newline after the last row does not make another line.
    while (!lines.empty() && !lines.back().broken && lines.back().text.trimmed().isEmpty())
        lines.pop_back();
    return lines;
}

// Fields between semicolons; a field in double quotes may hold semicolons, and "" is one quote.
// Returns false for a quote that is never closed.
bool splitFields(const QString& text, QStringList& fields)
{
    fields.clear();
    QString field;
    bool inQuotes = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (inQuotes) {
            if (character == QLatin1Char('"')) {
                if (index + 1 < text.size() && text.at(index + 1) == QLatin1Char('"')) {
                    field += character;
                    ++index;
                } else {
                    inQuotes = false;
                }
            } else {
                field += character;
            }
        } else if (character == QLatin1Char('"')) {
            inQuotes = true;
        } else if (character == QLatin1Char(';')) {
            fields.append(field.trimmed().normalized(QString::NormalizationForm_C));
            field.clear();
        } else {
            field += character;
        }
    }
    // One spelling for what looks the same: "ö" as one character or as "o" and a combining mark.
    fields.append(field.trimmed().normalized(QString::NormalizationForm_C));
    return !inQuotes;
}

class ListReader {
public:
    ListReader(QString fileName, std::vector<ListProblem>& problems)
        : fileName_(std::move(fileName)), problems_(problems)
    {
    }

    // Calls `takeRow` with the fields of every well-formed row after the header.
    template<typename TakeRow>
    void read(const QByteArray& bytes, const QStringList& columns, TakeRow takeRow)
    {
        const std::vector<Line> lines = splitLines(bytes);
        if (lines.empty()) {
            report(1, QStringLiteral("Die Datei ist leer; erwartet wird die Kopfzeile %1.")
                          .arg(quotedText(columns.join(QLatin1Char(';')))));
            return;
        }
        QStringList fields;
        for (const Line& line : lines) {
            if (line.broken) {
                report(line.number, QStringLiteral("Die Zeile ist kein gültiges UTF-8; speichern Sie die Liste als „CSV UTF-8“."));
                continue;
            }
            if (line.number > 1 && line.text.trimmed().isEmpty())
                continue;
            if (!splitFields(line.text, fields)) {
                report(line.number, QStringLiteral("Ein Anführungszeichen wird nicht geschlossen."));
                continue;
            }
            if (line.number == 1) {
                if (fields.join(QLatin1Char(';')).compare(columns.join(QLatin1Char(';')), Qt::CaseInsensitive) != 0)
                    report(1, QStringLiteral("Die Kopfzeile muss %1 lauten.").arg(quotedText(columns.join(QLatin1Char(';')))));
                continue;
            }
            if (fields.size() != columns.size()) {
                report(line.number, QStringLiteral("Erwartet werden %1 Felder, die Zeile hat %2.")
                                        .arg(columns.size())
                                        .arg(fields.size()));
                continue;
            }
            bool complete = true;
            for (qsizetype column = 0; column < columns.size(); ++column) {
                if (fields.at(column).isEmpty()) {
                    report(line.number, QStringLiteral("Das Feld %1 ist leer.").arg(quotedText(columns.at(column))));
                    complete = false;
                }
            }
            if (complete)
                takeRow(line.number, fields);
        }
    }

    void report(int line, const QString& text) { problems_.push_back({fileName_, line, text}); }

private:
    QString fileName_;
    std::vector<ListProblem>& problems_;
};

} // namespace

QString ListProblem::describe() const
{
    return QStringLiteral("%1, Zeile %2: %3").arg(visibleText(fileName)).arg(line).arg(text);
}

QString pupilsHeader()
{
    return pupilsColumns.join(QLatin1Char(';'));
}

QString teachersHeader()
{
    return teachersColumns.join(QLatin1Char(';'));
}

QString loginNameProblem(const QString& login)
{
    if (login.toUtf8().size() > maxLoginBytes)
        return QStringLiteral("Der Anmeldename %1 ist länger als %2\u00A0Byte.").arg(quotedText(login)).arg(maxLoginBytes);
    for (const QChar character : login) {
        if (character.isSpace() || character.category() == QChar::Other_Control)
            return QStringLiteral("Der Anmeldename %1 enthält Leer- oder Steuerzeichen.").arg(quotedText(login));
    }
    // PostgreSQL keeps names beginning with pg_ for itself; the groups are the trainer's own.
    if (login.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive))
        return QStringLiteral("Der Anmeldename %1 beginnt mit %2; solche Namen behält sich PostgreSQL vor.")
            .arg(quotedText(login), quotedText(login.left(3)));
    if (login.startsWith(QLatin1String("quimbel_"), Qt::CaseInsensitive))
        return QStringLiteral("Der Anmeldename %1 beginnt mit %2; solche Namen behält sich Quimbel 8 für seine Gruppen vor.")
            .arg(quotedText(login), quotedText(login.left(8)));
    return indistinctNameProblem(NameKind::Login, login);
}

ClassList readClassList(const QString& pupilsFileName, const QByteArray& pupilsBytes,
                        const QString& teachersFileName, const QByteArray& teachersBytes,
                        const QStringList& knownClasses)
{
    ClassList list;
    list.pupilsFileName = pupilsFileName;
    list.teachersFileName = teachersFileName;

    // Where each login was first seen, so a second one points at the first.
    QHash<QString, std::pair<QString, int>> firstSeen;
    const auto claimLogin = [&](ListReader& reader, const QString& fileName, int line, const QString& login) {
        if (const QString problem = loginNameProblem(login); !problem.isEmpty()) {
            reader.report(line, problem);
            return false;
        }
        const auto seen = firstSeen.constFind(login);
        if (seen != firstSeen.cend()) {
            const QString where = seen->first == fileName
                ? QStringLiteral("Zeile %1").arg(seen->second)
                : QStringLiteral("%1, Zeile %2").arg(visibleText(seen->first)).arg(seen->second);
            reader.report(line, QStringLiteral("Der Anmeldename %1 steht schon in %2.").arg(quotedText(login), where));
            return false;
        }
        firstSeen.insert(login, {fileName, line});
        return true;
    };

    QSet<QString> classes(knownClasses.cbegin(), knownClasses.cend());
    ListReader pupilsReader(pupilsFileName, list.problems);
    pupilsReader.read(pupilsBytes, pupilsColumns, [&](int line, const QStringList& fields) {
        if (!claimLogin(pupilsReader, pupilsFileName, line, fields.at(1)))
            return;
        if (fields.at(0).size() > maxClassNameLength) {
            pupilsReader.report(line, QStringLiteral("Der Name der Klasse ist länger als %1\u00A0Zeichen.").arg(maxClassNameLength));
            return;
        }
        if (fields.at(2).size() > maxDisplayNameLength) {
            pupilsReader.report(line, QStringLiteral("Der Anzeigename ist länger als %1\u00A0Zeichen.").arg(maxDisplayNameLength));
            return;
        }
        QString problem = indistinctNameProblem(NameKind::ClassName, fields.at(0));
        if (problem.isEmpty())
            problem = indistinctNameProblem(NameKind::DisplayName, fields.at(2));
        if (!problem.isEmpty()) {
            pupilsReader.report(line, problem);
            return;
        }
        list.pupils.push_back({line, fields.at(0), fields.at(1), fields.at(2)});
        classes.insert(fields.at(0));
    });

    if (!teachersFileName.isEmpty()) {
        ListReader teachersReader(teachersFileName, list.problems);
        teachersReader.read(teachersBytes, teachersColumns, [&](int line, const QStringList& fields) {
            if (!claimLogin(teachersReader, teachersFileName, line, fields.at(0)))
                return;
            if (fields.at(1).size() > maxDisplayNameLength) {
                teachersReader.report(line, QStringLiteral("Der Anzeigename ist länger als %1\u00A0Zeichen.").arg(maxDisplayNameLength));
                return;
            }
            if (const QString problem = indistinctNameProblem(NameKind::DisplayName, fields.at(1)); !problem.isEmpty()) {
                teachersReader.report(line, problem);
                return;
            }
            ListedTeacher teacher{line, fields.at(0), fields.at(1), {}};
            bool usable = true;
            for (const QString& part : fields.at(2).split(QLatin1Char(','))) {
                const QString className = part.trimmed();
                const QString classProblem = indistinctNameProblem(NameKind::ClassName, className);
                if (!classProblem.isEmpty()) {
                    teachersReader.report(line, classProblem);
                    usable = false;
                } else if (className.isEmpty()) {
                    teachersReader.report(line, QStringLiteral("Die Liste der Klassen hat eine leere Stelle."));
                    usable = false;
                } else if (!classes.contains(className)) {
                    teachersReader.report(line, QStringLiteral("Die Klasse %1 gibt es nicht.").arg(quotedText(className)));
                    usable = false;
                } else if (!teacher.classNames.contains(className)) {
                    teacher.classNames.append(className);
                }
            }
            if (usable)
                list.teachers.push_back(std::move(teacher));
        });
    }
    return list;
}

} // namespace quimbel::schoolserver
