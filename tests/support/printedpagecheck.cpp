// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printedpagecheck.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace quimbel::test {
namespace {

// Renders a PDF to images with pdftoppm and measures its dark pixels against positions computed in
// millimetres. A pass at 150 dpi checks the margins of the pages and the table's rules on the
// first one; a second pass at 600 dpi measures how thick the vertical rules are. Vertical rules
// are found as long dark runs in a pixel column. The checks return a text for the first problem
// met, and an empty string means that the page passed.
constexpr double leftMarginMm = 20.0;
constexpr double otherMarginMm = 15.0;
// A rule a printer marks comes out at least this dark; a hairline is a faint grey.
constexpr int darkGrey = 128;

// An inch is 25.4 mm, so at 150 dpi 20 mm are 118.1 pixels and 15 mm are 88.6.
double pixelsOf(double millimetres, int dpi = printDpi)
{
    return millimetres * dpi / 25.4;
}

bool dark(const QImage& page, int x, int y)
{
    return qGray(page.pixel(x, y)) < darkGrey;
}

// Far more sensitive than dark(): a faint grey that is no proper rule still counts as ink in a
// margin.
bool inked(const QImage& page, int x, int y)
{
    return qGray(page.pixel(x, y)) < 245;
}

// The longest run of dark pixels in column x.
std::pair<int, int> longestDarkRun(const QImage& page, int x)
{
    // Both ends are inclusive. {0, -1} stands for no run: its difference of -1 lets even a single
    // dark pixel, with difference 0, replace it.
    std::pair<int, int> longest{0, -1};
    int start = -1;
    // Goes one row past the image, which counts as light, so a run reaching the bottom edge is
    // closed too.
    for (int y = 0; y <= page.height(); ++y) {
        const bool isDark = y < page.height() && dark(page, x, y);
        if (isDark && start < 0)
            start = y;
        if (!isDark && start >= 0) {
            if (y - 1 - start > longest.second - longest.first)
                longest = {start, y - 1};
            start = -1;
        }
    }
    return longest;
}

} // namespace

QList<QImage> renderedPdfPages(const QString& path, int dpi)
{
    // The folder is deleted on return, so the pages are read into memory before that.
    QTemporaryDir folder;
    QProcess process;
    // Thin lines drawn by their shape: by default poppler widens a hairline to a whole black pixel,
    // which a printer's dots would not.
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-thinlinemode"),
                   QStringLiteral("shape"), QStringLiteral("-png"), path, folder.filePath(QStringLiteral("page"))});
    // A missing program also ends here, since waitForFinished() fails when the process never
    // started.
    if (!folder.isValid() || !process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // A page at 600 dpi is larger than Qt reads by default.
    QImageReader::setAllocationLimit(512);
    QList<QImage> pages;
    const QStringList names = QDir(folder.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QImage page(folder.filePath(name));
        // One unreadable page discards the whole list, so a caller never takes part of a document
        // for all of it.
        if (page.isNull())
            return {};
        pages << page.convertToFormat(QImage::Format_RGB32);
    }
    return pages;
}

QString marginProblem(const QImage& page)
{
    // Rounded down, so the pixel that straddles the margin's edge may hold ink: at 150 dpi columns
    // 0 to 117 must be blank and column 118 is free.
    const int left = static_cast<int>(std::floor(pixelsOf(leftMarginMm)));
    const int top = static_cast<int>(std::floor(pixelsOf(otherMarginMm)));
    const int right = page.width() - 1 - top;
    const int bottom = page.height() - 1 - top;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if ((x < left || x > right || y < top || y > bottom) && inked(page, x, y))
                return QStringLiteral("ink at %1 mm, %2 mm from the paper's corner")
                    .arg(x * 25.4 / printDpi, 0, 'f', 1)
                    .arg(y * 25.4 / printDpi, 0, 'f', 1);
        }
    }
    return {};
}

QString tableRuleProblem(const QImage& page, std::span<const double> columnShares, int rows)
{
    // A page 1240 pixels wide leaves 1240 - 206.7 = 1033.3 pixels; a first column with share 0.25
    // then has its right rule near 118.1 + 258.3 = 376.
    const double innerWidth = page.width() - pixelsOf(leftMarginMm + otherMarginMm);
    const auto ruleNear = [&](double expectedX, int from, int to) {
        // The rule's pen is centred on the cell's edge; it may fall on either neighbouring column.
        for (int x = static_cast<int>(expectedX) - 3; x <= static_cast<int>(expectedX) + 3; ++x) {
            const auto [top, bottom] = longestDarkRun(page, x);
            // Two pixels may be missing at either end of the rule, but a gap further in splits the
            // run and fails.
            if (top <= from + 2 && bottom >= to - 2)
                return x;
        }
        return -1;
    };
    // The left rule gives the table's height: the longest dark run near the left margin.
    const double leftX = pixelsOf(leftMarginMm);
    std::pair<int, int> extent{0, -1};
    int leftRule = -1;
    for (int x = static_cast<int>(leftX) - 1; x <= static_cast<int>(leftX) + 3; ++x) {
        const auto run = longestDarkRun(page, x);
        if (run.second - run.first > extent.second - extent.first) {
            extent = run;
            leftRule = x;
        }
    }
    // 10 mm are 59 pixels; a shorter run could be the stem of a letter.
    if (extent.second - extent.first < pixelsOf(10.0))
        return QStringLiteral("no left rule of the table at %1 mm").arg(leftMarginMm);
    double share = 0.0;
    int rightRule = leftRule;
    for (std::size_t column = 0; column < columnShares.size(); ++column) {
        share += columnShares[column];
        // Shares add up from the left edge, so the last pass looks for the table's outer right
        // rule, and `rightRule` keeps its position for the horizontal scan.
        const int x = ruleNear(leftX + innerWidth * share, extent.first, extent.second);
        if (x < 0)
            return QStringLiteral("the rule right of column %1 does not show along the table").arg(column + 1);
        rightRule = x;
    }
    // Horizontal rules: lines dark from the left rule to the right one, counted once per run.
    int rules = 0;
    // Because neighbouring rows count as well, a rule one pixel thick at row 200 makes rows 199 to
    // 201 whole; the flag counts them as one rule.
    bool inRule = false;
    for (int y = extent.first; y <= extent.second; ++y) {
        bool whole = true;
        for (int x = leftRule; x <= rightRule && whole; ++x)
            whole = dark(page, x, y) || dark(page, x, std::max(0, y - 1)) || dark(page, x, std::min(page.height() - 1, y + 1));
        if (whole && !inRule)
            ++rules;
        inRule = whole;
    }
    // Five rows need six rules, the top and bottom edges included.
    if (rules != rows + 1)
        return QStringLiteral("%1 horizontal rules show across the table, %2 expected").arg(rules).arg(rows + 1);
    return {};
}

double thinnestRulePoints(const QImage& finePage, std::span<const double> columnShares)
{
    // The resolution is derived from the width: 4961 pixels give 4961 * 254 / 2100 = 600 in whole
    // numbers.
    const int dpi = finePage.width() * 254 / 2100; // A4 paper is 210 mm wide
    if (dpi <= 0)
        return 0.0;
    const double leftX = pixelsOf(leftMarginMm, dpi);
    const double innerWidth = finePage.width() - pixelsOf(leftMarginMm + otherMarginMm, dpi);
    // Across the table's middle, where every vertical rule runs.
    std::pair<int, int> extent{0, -1};
    for (int x = static_cast<int>(leftX) - 4; x <= static_cast<int>(leftX) + 12; ++x) {
        const auto run = longestDarkRun(finePage, x);
        if (run.second - run.first > extent.second - extent.first)
            extent = run;
    }
    const int y = (extent.first + extent.second) / 2;
    // 12 pixels at 600 dpi, about half a millimetre to each side of the expected position.
    const int reach = dpi / 50;
    double thinnest = 1e9;
    double share = 0.0;
    // One pass more than there are columns: the share is added after measuring, so the first pass
    // takes the left edge at share 0.
    for (std::size_t rule = 0; rule <= columnShares.size(); ++rule) {
        const int expected = static_cast<int>(leftX + innerWidth * share);
        int thickness = 0;
        for (int x = expected - reach; x <= expected + reach; ++x)
            thickness += x >= 0 && x < finePage.width() && dark(finePage, x, y) ? 1 : 0;
        // A point is 1/72 inch, so 4 dark pixels at 600 dpi are 0.48 pt and 5 are 0.6 pt. A rule
        // that is absent gives 0.
        thinnest = std::min(thinnest, thickness * 72.0 / dpi);
        if (rule < columnShares.size())
            share += columnShares[rule];
    }
    return thinnest;
}

QString printedPageProblem(const QString& path, std::span<const double> columnShares, int rows)
{
    const QList<QImage> pages = renderedPdfPages(path);
    if (pages.isEmpty())
        return QStringLiteral("pdftoppm (poppler-utils) rendered nothing");
    for (const QImage& page : pages) {
        if (const QString margins = marginProblem(page); !margins.isEmpty())
            return margins;
    }
    if (const QString rules = tableRuleProblem(pages.first(), columnShares, rows); !rules.isEmpty())
        return rules;
    // At 150 dpi one pixel is already 0.48 pt, too coarse to measure against the limit of 0.5 pt
    // below.
    const QList<QImage> fine = renderedPdfPages(path, 600);
    if (fine.isEmpty())
        return QStringLiteral("pdftoppm (poppler-utils) rendered nothing at 600 dpi");
    if (const double points = thinnestRulePoints(fine.first(), columnShares); points < 0.5)
        return QStringLiteral("a rule of the table is %1 pt wide").arg(points, 0, 'f', 2);
    return {};
}

} // namespace quimbel::test
