// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <span>

// A printed PDF as a printer sees it: its pages rendered by pdftoppm (poppler-utils) at a printer's
// resolution, checked for the page's margins and for table rules that show on paper.
namespace quimbel::test {

constexpr int printDpi = 150;

// Every page of the PDF in grey at `dpi`; empty when pdftoppm failed.
QList<QImage> renderedPdfPages(const QString& path, int dpi = printDpi);

// What is wrong with the page's margins: ink within 15 mm of the top, right and bottom edge or
// 20 mm of the left one; empty when there is none.
QString marginProblem(const QImage& page);

// What is wrong with the first table of the page: it is expected to start at the left margin,
// span the width inside the margins with columns of `columnShares`, and to have `rows` rows;
// every outer and inner rule must show as dark pixels along its whole length. Empty when none.
QString tableRuleProblem(const QImage& page, std::span<const double> columnShares, int rows);

// The width in points of the thinnest vertical rule of the same table on an A4 page rendered finely
// enough to tell a hairline from a rule (600 dpi): a hairline comes out as one dot.
double thinnestRulePoints(const QImage& finePage, std::span<const double> columnShares);

// All of the above for the PDF at `path`: the margins of every page, and the rules of the first
// page's table at 150 dpi and their width at 600 dpi. Empty when nothing is wrong.
QString printedPageProblem(const QString& path, std::span<const double> columnShares, int rows);

} // namespace quimbel::test
