// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessslips.h"

#include "printedpage.h"

#include <QBuffer>
#include <QCollator>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace quimbel::schoolserver {
namespace {

// Turns logins and their first passwords into a PDF of slips to cut out, and reads from the
// database who each login belongs to. accessSlipsPdf hands its pairs to groupedSlips, which joins
// them with their accounts, sorts them and splits them into titled groups. It then lays each group
// out as a grid on pages of its own, and paintSlip fills one cell at a time. The counts in the
// result grow while the pages are painted.
struct Slip {
    QString login;
    QString password;
    SlipAccount account;
};

// One class's slips (or the teachers'), each group beginning a page of its own.
struct SlipGroup {
    // Printed at the top of each of the group's pages, and also the key by which groupedSlips
    // tells one group from the next.
    QString title;
    std::vector<Slip> slips;
};

constexpr int columns = 2;
constexpr double bodyPoints = 10.0;
// Kept free on all four sides of a slip, between the cut mark and the text.
constexpr double paddingMillimetres = 4.0;
// The heading, five lines of fields and the start line's three or four wrapped lines, which are
// set closer: four rows of slips fit a page below its title.
constexpr double slipLines = 1.5 + 5.0 + 2.5;

// Sorts first and then groups in a single pass: a new group starts wherever the title changes, so
// slips with one title must already stand next to each other. A login missing from accounts would
// get a default account and be treated as a pupil without a class.
std::vector<SlipGroup> groupedSlips(const QList<QPair<QString, QString>>& loginsAndPasswords,
                                    const QHash<QString, SlipAccount>& accounts)
{
    // Numeric mode compares runs of digits as numbers, 5 before 10, where a comparison by
    // character would put "10a" before "5a".
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setNumericMode(true);
    std::vector<Slip> slips;
    for (const auto& [login, password] : loginsAndPasswords)
        slips.push_back({login, password, accounts.value(login)});
    // Classes first in their natural order, a pupil out of every class after them, teachers last.
    const auto rank = [](const Slip& slip) { return slip.account.teacher ? 2 : slip.account.classes.isEmpty() ? 1 : 0; };
    std::ranges::stable_sort(slips, [&](const Slip& left, const Slip& right) {
        if (rank(left) != rank(right))
            return rank(left) < rank(right);
        // Only pupils with a class are compared by class. Teachers are ordered by name, whatever
        // classes they have.
        if (rank(left) == 0) {
            if (const int byClass = collator.compare(left.account.classes, right.account.classes); byClass != 0)
                return byClass < 0;
        }
        if (const int byName = collator.compare(left.account.displayName, right.account.displayName); byName != 0)
            return byName < 0;
        // Two people with the same displayed name still get a fixed order.
        return left.login < right.login;
    });
    std::vector<SlipGroup> groups;
    for (Slip& slip : slips) {
        // Being a teacher is asked first, as in rank, because a teacher without classes would
        // otherwise land among the pupils without a class.
        const QString title = slip.account.teacher ? QStringLiteral("Zugangszettel der Lehrkräfte")
            : slip.account.classes.isEmpty()       ? QStringLiteral("Zugangszettel ohne Klasse")
                                                   : QStringLiteral("Zugangszettel der Klasse %1").arg(slip.account.classes);
        if (groups.empty() || groups.back().title != title)
            groups.push_back({title, {}});
        // The slip may be moved out here because the title has been built already and the sorted
        // vector is not read again.
        groups.back().slips.push_back(std::move(slip));
    }
    return groups;
}

// Paints one slip from top to bottom within its area. The same cursor goes through all the
// writeLine calls and finally bounds the wrapped start line.
void paintSlip(QPainter& painter, const QRectF& area, const Slip& slip, const QString& serverName, const QFont& bodyFont,
               double lineHeight, double padding)
{
    // accessSlipsPdf adds twice the padding to the slip's height, so slipLines line heights remain
    // for the text after this cut.
    QRectF cursor = area.adjusted(padding, padding, -padding, -padding);
    QFont heading = bodyFont;
    heading.setBold(true);
    heading.setPointSizeF(bodyPoints + 1.0);
    painter.setFont(heading);
    writeLine(painter, cursor,
              slip.account.teacher ? QStringLiteral("Quimbel 8 – Ihr Zugang") : QStringLiteral("Quimbel 8 – dein Zugang"),
              lineHeight * 1.5);

    const QString classLabel = slip.account.teacher ? QStringLiteral("Klassen") : QStringLiteral("Klasse");
    // A pupil out of every class and a teacher without classes both get a dash instead of an empty
    // field.
    const QString classes = slip.account.classes.isEmpty() ? QStringLiteral("–") : slip.account.classes;
    QFont strong = bodyFont;
    strong.setBold(true);
    // The flag picks the bold font, here for the two things the reader has to type.
    const std::pair<QString, bool> lines[] = {
        {QStringLiteral("Name: %1").arg(slip.account.displayName), false},
        {QStringLiteral("%1: %2").arg(classLabel, classes), false},
        {QStringLiteral("Anmeldename: %1").arg(slip.login), true},
        {QStringLiteral("Passwort: %1").arg(slip.password), true},
        {QStringLiteral("Schulserver: %1").arg(serverName), false},
    };
    for (const auto& [text, bold] : lines) {
        // The font is set before the text is measured: the metrics use the painter's current font,
        // and bold text runs wider.
        painter.setFont(bold ? strong : bodyFont);
        // A name longer than the slip is cut with an ellipsis rather than run over the cut mark.
        const QString shown = QFontMetricsF(painter.font(), painter.device()).elidedText(text, Qt::ElideRight, cursor.width());
        writeLine(painter, cursor, shown, lineHeight);
    }
    painter.setFont(bodyFont);
    painter.drawText(cursor, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, slipStartLine(slip.account.teacher));
}

} // namespace

// Both queries fill one hash, teachers second. Since insert replaces an entry with the same key, a
// login found in both tables ends up as a teacher.
std::optional<QHash<QString, SlipAccount>> readSlipAccounts(const QSqlDatabase& database, QString& reason)
{
    QHash<QString, SlipAccount> accounts;
    QSqlQuery query(database);
    // A NULL class_name reads as an empty string, which is how groupedSlips recognises a pupil
    // without a class.
    if (!query.exec(QStringLiteral("SELECT login, display_name, class_name FROM quimbel.pupils"))) {
        reason = query.lastError().databaseText();
        return std::nullopt;
    }
    while (query.next())
        accounts.insert(query.value(0).toString(), {query.value(1).toString(), query.value(2).toString(), false});
    // The grouping gives one row per teacher. The left join keeps a teacher without classes, for
    // whom string_agg yields NULL and the text becomes empty.
    if (!query.exec(QStringLiteral("SELECT t.login, t.display_name, "
                                   "pg_catalog.string_agg(c.class_name, ', ' ORDER BY c.class_name) "
                                   "FROM quimbel.teachers AS t LEFT JOIN quimbel.teacher_classes AS c ON c.teacher = t.login "
                                   "GROUP BY t.login, t.display_name"))) {
        reason = query.lastError().databaseText();
        return std::nullopt;
    }
    while (query.next())
        accounts.insert(query.value(0).toString(), {query.value(1).toString(), query.value(2).toString(), true});
    return accounts;
}

AccessSlips accessSlipsPdf(const QList<QPair<QString, QString>>& loginsAndPasswords,
                           const QHash<QString, SlipAccount>& accounts, const QString& serverName)
{
    AccessSlips result;
    // The buffer writes straight into the result's byte array, so it has to be open before the
    // writer gets it.
    QBuffer buffer(&result.pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life while the buffer is still open and before the
        // result is returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(QStringLiteral("Zugangszettel"));
        writer.setCreator(QStringLiteral("quimbel8-schulserver"));
        const std::vector<SlipGroup> groups = groupedSlips(loginsAndPasswords, accounts);
        paintPrintedPages(writer, [&](QPainter& painter, const QRectF& page, const std::function<void()>& newPage) {
            // Device units per millimetre: at 1200 dots per inch this is about 47.2, so 4 mm of
            // padding are about 189 units.
            const double millimetre = painter.device()->logicalDpiY() / 25.4;
            QFont font(QStringLiteral("Liberation Sans"));
            font.setStyleHint(QFont::SansSerif);
            painter.setFont(font);
            QPen cutPen = printedRulePen(painter.device());
            cutPen.setStyle(Qt::DashLine);
            const QPen textPen(Qt::black);
            // The first page is there already, so newPage is called only before later ones. The
            // flag spans all groups, or each group would paint over the one before.
            bool firstPage = true;
            for (const SlipGroup& group : groups) {
                std::size_t next = 0;
                // Each round fills one page, and next carries on where the last page stopped.
                // Without any logins there are no groups and both counts stay 0.
                while (next < group.slips.size()) {
                    if (!firstPage)
                        newPage();
                    firstPage = false;
                    ++result.pages;
                    painter.setFont(font);
                    const PageStart start = beginPrintedPage(painter, page, group.title, bodyPoints);
                    const double padding = paddingMillimetres * millimetre;
                    // Nine line heights plus the padding above and below.
                    const double slipHeight = slipLines * start.lineHeight + 2.0 * padding;
                    const double slipWidth = start.cursor.width() / columns;
                    // Whole rows only, 4.3 becomes 4. At least one row is needed: with none the
                    // inner loop would place no slip and the outer one would never end.
                    const int rows = std::max(1, int(start.cursor.height() / slipHeight));
                    for (int cell = 0; cell < rows * columns && next < group.slips.size(); ++cell, ++next) {
                        // Cells run from left to right, then down: cell 5 is column 1 (5 % 2) in
                        // row 2 (5 / 2), both counted from 0.
                        const QRectF area(start.cursor.left() + (cell % columns) * slipWidth,
                                          start.cursor.top() + (cell / columns) * slipHeight, slipWidth, slipHeight);
                        // Dashed all round: each slip is cut out along its own marks.
                        painter.setPen(cutPen);
                        painter.drawRect(area);
                        // Text is drawn with the current pen, so the cut mark's pen must be
                        // replaced before the slip is written.
                        painter.setPen(textPen);
                        paintSlip(painter, area, group.slips[next], serverName, start.bodyFont, start.lineHeight,
                                  padding);
                        ++result.slips;
                    }
                }
            }
        });
    }
    return result;
}

// The two texts differ in the program they name as well as in the form of address: teachers are
// sent to the Klassenübersicht.
QString slipStartLine(bool teacher)
{
    if (teacher)
        return QStringLiteral("Starten Sie „Quimbel 8 – Klassenübersicht“ an einem Schulrechner, an dem Sie mit Ihrem "
                              "Anmeldenamen angemeldet sind, und geben Sie Ihr Passwort ein, wenn es verlangt wird.");
    return QStringLiteral("Starte Quimbel 8 an einem Schulrechner, an dem du mit deinem Anmeldenamen angemeldet bist, "
                          "und gib dein Passwort ein, wenn es verlangt wird.");
}

} // namespace quimbel::schoolserver
