// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lookalikenames.h"

#include "visibletext.h"

#include <QHash>
#include <QSet>

#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace quimbel::schoolserver {
namespace {

// ICU writes into a buffer and says how long its result is when the buffer is too short.
template<typename Fill>
std::optional<QString> icuText(qsizetype guess, Fill fill)
{
    QString result(std::max<qsizetype>(guess, 1), Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = fill(reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        error = U_ZERO_ERROR;
        length = fill(reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), &error);
    }
    if (U_FAILURE(error))
        return std::nullopt;
    result.resize(length);
    return result;
}

class LookAlikeKeys {
public:
    LookAlikeKeys()
    {
        UErrorCode error = U_ZERO_ERROR;
        checker_.adoptInstead(uspoof_open(&error));
        uspoof_setChecks(checker_.getAlias(), USPOOF_CONFUSABLE, &error);
        ready_ = U_SUCCESS(error);
    }

    bool isReady() const { return ready_; }

    // Folded first: the skeleton keeps "A" and "a" apart, and a login differing only in case is
    // as easily taken for another.
    std::optional<QString> key(const QString& name) const
    {
        if (!ready_)
            return std::nullopt;
        const auto source = reinterpret_cast<const UChar*>(name.utf16());
        const std::optional<QString> folded
            = icuText(name.size(), [&](UChar* buffer, int32_t capacity, UErrorCode* error) {
                  return u_strFoldCase(buffer, capacity, source, int32_t(name.size()), U_FOLD_CASE_DEFAULT, error);
              });
        if (!folded)
            return std::nullopt;
        const auto foldedSource = reinterpret_cast<const UChar*>(folded->utf16());
        return icuText(folded->size(), [&](UChar* buffer, int32_t capacity, UErrorCode* error) {
            return uspoof_getSkeleton(checker_.getAlias(), 0, foldedSource, int32_t(folded->size()), buffer, capacity,
                                      error);
        });
    }

private:
    icu::LocalUSpoofCheckerPointer checker_;
    bool ready_ = false;
};

// A name of the lists, where it was first seen.
struct Entry {
    QString name;
    QString fileName;
    int line = 0;
};

class LookAlikeCheck {
public:
    LookAlikeCheck(ClassList& list, const LookAlikeKeys& keys) : list_(list), keys_(keys) {}

    // Each name is checked against the earlier ones of the lists first, then against the server's;
    // false only when ICU cannot make its key.
    bool check(const QString& label, const Entry& entry, QHash<QString, Entry>& earlier,
               const QHash<QString, QStringList>& onServer)
    {
        const std::optional<QString> key = keys_.key(entry.name);
        if (!key)
            return false;
        if (const auto first = earlier.constFind(*key); first != earlier.cend()) {
            if (first->name != entry.name) {
                const QString where = first->fileName == entry.fileName
                    ? QStringLiteral("in Zeile %1").arg(first->line)
                    : QStringLiteral("in %1, Zeile %2").arg(visibleText(first->fileName)).arg(first->line);
                report(entry, label, first->name, where);
            }
            return true;
        }
        earlier.insert(*key, entry);
        for (const QString& existing : onServer.value(*key)) {
            if (existing != entry.name) {
                report(entry, label, existing, QStringLiteral("auf dem Server"));
                break;
            }
        }
        return true;
    }

    // The server's names by their keys, in the order the server gave them.
    std::optional<QHash<QString, QStringList>> byKey(const QStringList& names) const
    {
        QHash<QString, QStringList> keyed;
        for (const QString& name : names) {
            const std::optional<QString> key = keys_.key(name);
            if (!key)
                return std::nullopt;
            keyed[*key].append(name);
        }
        return keyed;
    }

private:
    void report(const Entry& entry, const QString& label, const QString& other, const QString& where)
    {
        list_.problems.push_back({entry.fileName, entry.line,
                                  QStringLiteral("%1 %2 ist mit %3 %4 verwechselbar.")
                                      .arg(label, quotedText(entry.name), quotedText(other), where)});
    }

    ClassList& list_;
    const LookAlikeKeys& keys_;
};

} // namespace

std::optional<QString> lookAlikeKey(const QString& name)
{
    return LookAlikeKeys().key(name);
}

QString refuseLookAlikes(ClassList& list, const QStringList& serverLogins, const QStringList& serverClasses)
{
    const QString unavailable = QStringLiteral("Die Namen lassen sich nicht auf Verwechslungen prüfen: ICU meldet "
                                               "einen Fehler. Installieren Sie das Paket libicu neu.");
    const LookAlikeKeys keys;
    if (!keys.isReady())
        return unavailable;
    const std::size_t firstNew = list.problems.size();
    LookAlikeCheck check(list, keys);
    const std::optional<QHash<QString, QStringList>> logins = check.byKey(serverLogins);
    const std::optional<QHash<QString, QStringList>> classes = check.byKey(serverClasses);
    if (!logins || !classes)
        return unavailable;

    const QString loginLabel = QStringLiteral("Der Anmeldename");
    QHash<QString, Entry> loginsSeen;
    for (const ListedPupil& pupil : list.pupils) {
        if (!check.check(loginLabel, {pupil.login, list.pupilsFileName, pupil.line}, loginsSeen, *logins))
            return unavailable;
    }
    for (const ListedTeacher& teacher : list.teachers) {
        if (!check.check(loginLabel, {teacher.login, list.teachersFileName, teacher.line}, loginsSeen, *logins))
            return unavailable;
    }
    // A class is told once, on the first line that names it; a teacher's classes are all known
    // ones already, from the pupils' list or the server.
    QHash<QString, Entry> classesSeen;
    QSet<QString> classNames;
    for (const ListedPupil& pupil : list.pupils) {
        if (classNames.contains(pupil.className))
            continue;
        classNames.insert(pupil.className);
        if (!check.check(QStringLiteral("Der Name der Klasse"), {pupil.className, list.pupilsFileName, pupil.line},
                         classesSeen, *classes))
            return unavailable;
    }

    // The new problems join the others in file order: the pupils' list first, line by line.
    const auto place = [&list](const ListProblem& problem) {
        return std::pair(problem.fileName == list.pupilsFileName ? 0 : 1, problem.line);
    };
    if (list.problems.size() > firstNew)
        std::stable_sort(list.problems.begin(), list.problems.end(),
                         [&place](const ListProblem& left, const ListProblem& right) { return place(left) < place(right); });
    return {};
}

} // namespace quimbel::schoolserver
