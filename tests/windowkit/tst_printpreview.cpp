// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modal.h"
#include "printpreview.h"
#include "printpreviewwindow.h"
#include "screenreader.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using quimbel::PrintPreviewWindow;

namespace {

// A document of `pages` pages, each saying which it is, so a PDF read back tells them apart.
quimbel::PagePainter numberedPages(int pages)
{
    // The lambda copies `pages`, since it is called after numberedPages has returned. newPage runs
    // between two pages, not before the first or after the last: for 3 pages it is called twice,
    // so the document gets no empty page.
    return [pages](QPainter& painter, const QRectF& page, const std::function<void()>& newPage) {
        for (int number = 1; number <= pages; ++number) {
            if (number > 1)
                newPage();
            painter.drawText(page, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Probeseite %1").arg(number));
        }
    };
}

// The title and file name are compared with what the save dialog shows in ctrlSSavesThePagesAsPdf.
// Tests that pass std::nullopt instead ask for a preview without PDF saving.
const quimbel::PdfSaving pdfSaving{QStringLiteral("Probe als PDF speichern"), QStringLiteral("Probe.pdf"),
                                   QStringLiteral("Probe")};

// Opens the preview as a window of the program does and runs `steps` in it once it is up.
bool inPreview(int pages, const std::optional<quimbel::PdfSaving>& pdf, const std::function<void(PrintPreviewWindow&)>& steps)
{
    // The result says whether the steps got a dialog to run in. Callers keep it in `opened` and
    // check it after the call, together with the values their steps stored.
    return quimbel::test::runInModal(
        [&] { quimbel::showPrintPreview(nullptr, QStringLiteral("Probe"), numberedPages(pages), pdf); },
        [&](QDialog* dialog) {
            auto* preview = qobject_cast<PrintPreviewWindow*>(dialog);
            // A failing QVERIFY returns from this lambda alone: the failure is recorded, the steps
            // are skipped and the test goes on behind inPreview. So tests preset their results to
            // values that fail the later checks.
            QVERIFY(preview);
            QVERIFY(quimbel::test::hasTheKeyboard(preview));
            steps(*preview);
        });
}

QString accessibleText(QWidget* widget, QAccessible::Text kind)
{
    // A widget without an accessible interface gives an empty string, which then fails the
    // comparison with the expected words.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

QString pdfText(const QString& path)
{
    QProcess process;
    // The last argument, a dash, sends the text to standard output, where it is read below. The
    // encoding asked for here must stay the one that fromUtf8 decodes.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A pdftotext that is not installed, runs longer than 30 seconds or reports an error gives an
    // empty string, so callers can't tell these cases from a PDF without text.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The zoom in percent, read from the field's accessible name, which must be the field's text.
int zoomHeard(const PrintPreviewWindow& window)
{
    auto* field = window.findChild<QSpinBox*>(QStringLiteral("zoomField"));
    const QString name = accessibleText(field, QAccessible::Name);
    if (name != field->text())
        return -1;
    static const QRegularExpression words(QStringLiteral("^Zoom: (\\d+)\u00a0%$"));
    const QRegularExpressionMatch match = words.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pageHeard(const PrintPreviewWindow& window)
{
    return accessibleText(window.findChild<QSpinBox*>(QStringLiteral("pageField")), QAccessible::Name);
}

// Lives outside the test because hearZoomNames is a plain function and can't capture a local. It
// keeps its content from one data row to the next, so the test clears it first.
std::vector<QString> zoomNamesHeard;

void hearZoomNames(QAccessibleEvent* event)
{
    // An event may come without an object, so that is checked before the name is asked for. The
    // accessible name is read while the event is handled, so each entry is what a screen reader
    // would get on asking at that moment.
    if (event->type() == QAccessible::NameChanged && event->object()
        && event->object()->objectName() == QStringLiteral("zoomField"))
        zoomNamesHeard.push_back(accessibleText(static_cast<QWidget*>(event->object()), QAccessible::Name));
}

} // namespace

// The print preview by keyboard alone, as a screen reader reads it.
class PrintPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void tabReachesEveryControlByName();
    // Qt Test calls the slot ending in _data first, then the slot of the same name once for each
    // row added. The two names must stay paired, and QFETCH must use the column's exact name and
    // type.
    void zoomKeysChangeWhatIsHeard_data();
    void zoomKeysChangeWhatIsHeard();
    void pagesTurnByKeys_data();
    void pagesTurnByKeys();
    void ctrlSSavesThePagesAsPdf();
    void withoutPdfSavingThereIsNoPdfButton();
    void ctrlPOpensThePrintDialog_data();
    void ctrlPOpensThePrintDialog();
    void escapeCloses_data();
    void escapeCloses();
};

// Walks the focus round with real Tab presses from the control focused on opening, noting name and
// description at each stop, and compares the whole list at the end. A control added, removed or
// moved in the window needs the same change in `expected`.
void PrintPreviewTest::tabReachesEveryControlByName()
{
    // Each stop of Tab, in order: its accessible name and description. A fixed name hiding a
    // changing text, or a control without a name, shows here.
    const QStringList expected{
        QStringLiteral("Drucken … | Druckt die Seiten über den Druckdialog des Systems (Strg+P)"),
        QStringLiteral("Als PDF speichern … | Speichert die Seiten als PDF-Datei (Strg+S)"),
        QStringLiteral("Verkleinern | Zeigt die Seiten kleiner (Strg+Minus)"),
        QStringLiteral("Zoom: %1\u00a0% | Zoom der Vorschau in Prozent"),
        QStringLiteral("Vergrößern | Zeigt die Seiten größer (Strg+Plus)"),
        QStringLiteral("Ganze Seite | Zeigt eine ganze Seite im Fenster (Strg+0)"),
        QStringLiteral("Vorige Seite | Blättert eine Seite zurück (Strg+Bild auf)"),
        QStringLiteral("Seite 1 von 2 | Angezeigte Seite der Vorschau"),
        QStringLiteral("Nächste Seite | Blättert eine Seite weiter (Strg+Bild ab)"),
        QStringLiteral("Schließen | Schließt die Vorschau, ohne zu drucken (Esc)"),
        QStringLiteral("Seitenvorschau | Die Seiten, wie sie gedruckt werden; die Pfeiltasten verschieben sie"),
    };
    QStringList heard;
    QStringList captionsMissing;
    const bool opened = inPreview(2, pdfSaving, [&](PrintPreviewWindow& window) {
        QWidget* first = QApplication::focusWidget();
        // The list begins with the print button, so the walk must start there. Another initial
        // focus would shift all entries.
        QCOMPARE(first, window.findChild<QWidget*>(QStringLiteral("printButton")));
        QWidget* at = first;
        // The test comes after the body because the walk starts on the very widget that ends it.
        // If Tab does not lead back, the size limit stops the loop: with 11 expected entries it
        // ends after the 12th, and the comparison fails instead of the test hanging.
        do {
            heard << accessibleText(at, QAccessible::Name) + QStringLiteral(" | ")
                         + accessibleText(at, QAccessible::Description);
            // Speech control goes by the visible words: every name holds its caption.
            QString caption;
            // The ampersand in a button's text marks its shortcut letter and is not part of the
            // visible word, so it is taken out before the comparison.
            if (auto* button = qobject_cast<QAbstractButton*>(at))
                caption = button->text().remove(QLatin1Char('&'));
            else if (auto* field = qobject_cast<QSpinBox*>(at))
                caption = field->text();
            // A widget that is neither button nor spin box, such as the pages' view, leaves the
            // caption empty. Each string contains the empty one, so such a stop passes.
            if (!accessibleText(at, QAccessible::Name).contains(caption))
                captionsMissing << caption;
            quimbel::test::pressKey(&window, Qt::Key_Tab);
            at = QApplication::focusWidget();
        } while (QApplication::focusWidget() != first && heard.size() <= expected.size());
        // The zoom fits the page to the window, whatever percentage that makes.
        heard[3].replace(QRegularExpression(QStringLiteral("^Zoom: \\d+")), QStringLiteral("Zoom: %1"));
    });
    QVERIFY(opened);
    QCOMPARE(heard, expected);
    QCOMPARE(captionsMissing, QStringList());
}

void PrintPreviewTest::zoomKeysChangeWhatIsHeard_data()
{
    QTest::addColumn<QList<int>>("keys"); // pressed with Ctrl, one after the other
    QTest::addColumn<QString>("typed");   // then typed into the zoom field, with Enter
    QTest::addColumn<int>("change");      // the sign of the zoom's change against the fitted page
    QTest::addColumn<int>("percent");     // the zoom then, where it is known
    // A percent of -1 means that the exact zoom depends on the window's size; the test then checks
    // the direction of the change and skips the number.
    QTest::addRow("Strg+Plus") << QList<int>{Qt::Key_Plus} << QString() << 1 << -1;
    QTest::addRow("Strg+Minus") << QList<int>{Qt::Key_Minus} << QString() << -1 << -1;
    QTest::addRow("Strg+Plus twice, then Strg+0")
        << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0} << QString() << 0 << -1;
    // The sign 1 holds as long as the page fitted to the enlarged window stays below 200 percent.
    QTest::addRow("typed 200") << QList<int>{} << QStringLiteral("200") << 1 << 200;
    QTest::addRow("typed beyond the largest") << QList<int>{} << QStringLiteral("900") << 1 << 400;
}

void PrintPreviewTest::zoomKeysChangeWhatIsHeard()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, typed);
    QFETCH(int, change);
    QFETCH(int, percent);
    // Listening starts before the preview opens, so name changes during the first fitting are
    // recorded too. The check at the end looks at the last entry alone.
    QVERIFY(quimbel::test::listenAsScreenReader(hearZoomNames));
    zoomNamesHeard.clear();
    // Both start at -1, the value zoomHeard gives for unreadable words, so steps that stop early
    // fail the checks for a positive zoom.
    int fitted = -1;
    int zoomed = -1;
    const bool opened = inPreview(1, pdfSaving, [&](PrintPreviewWindow& window) {
        fitted = zoomHeard(window);
        // What is heard is the zoom the page was fitted with, after the window took its size.
        auto* preview = window.findChild<QPrintPreviewWidget*>();
        QCOMPARE(fitted, qRound(preview->zoomFactor() * 100.0));
        // A larger window fits a larger page.
        window.resize(window.size() * 1.5);
        // The new size takes effect through events, so the condition is tried again while events
        // run, until it holds or the time is up. A plain QVERIFY could look too early.
        QTRY_VERIFY(zoomHeard(window) > fitted);
        QCOMPARE(zoomHeard(window), qRound(preview->zoomFactor() * 100.0));
        // From here on the page fitted to the larger window is the measure. Compared with the
        // first value, the row ending in Strg+0 would show a change of 1 instead of 0.
        fitted = zoomHeard(window);
        for (int key : keys)
            quimbel::test::pressKey(&window, key, Qt::ControlModifier);
        if (!typed.isEmpty()) {
            // Strg+A selects what the field holds, so the typed digits replace it rather than
            // being added to it. Enter in a dialog can press a default button, hence the check
            // that the window is still there.
            window.findChild<QWidget*>(QStringLiteral("zoomField"))->setFocus();
            quimbel::test::pressKey(&window, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), typed);
            quimbel::test::pressKey(&window, Qt::Key_Return);
            QVERIFY(window.isVisible());
        }
        zoomed = zoomHeard(window);
    });
    // Comes before the checks, since a failing one leaves the function at once and would keep the
    // listener installed for the tests that follow.
    quimbel::test::stopListening();
    QVERIFY(opened);
    QVERIFY2(fitted > 0, "the zoom is no words of \"Zoom: N %\"");
    QVERIFY2(zoomed > 0, "the zoom is no words of \"Zoom: N %\"");
    // Turns the two comparisons into a sign: from 100 to 120 gives 1 - 0 = 1, from 100 to 80 gives
    // 0 - 1 = -1, and equal values give 0.
    QCOMPARE((zoomed > fitted) - (zoomed < fitted), change);
    if (percent > 0)
        QCOMPARE(zoomed, percent);
    // A screen reader hears the new zoom as it changes.
    QVERIFY(!zoomNamesHeard.empty());
    QCOMPARE(zoomNamesHeard.back(), QStringLiteral("Zoom: %1\u00a0%").arg(zoomed));
}

void PrintPreviewTest::pagesTurnByKeys_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("turningButtons");
    // Pressed with Ctrl in turn, and the page field's name after each.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("heard");
    QTest::addRow("one page")
        << 1 << false << QList<int>{Qt::Key_PageDown} << QStringList{QStringLiteral("Seite 1 von 1")};
    // The third Strg+Bild ab comes on the last page and must change nothing, so "Seite 3 von 3" is
    // heard twice. Strg+Bild auf then leads to page 2. `heard` needs one entry for each key.
    QTest::addRow("three pages") << 3 << true
                                 << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}
                                 << QStringList{QStringLiteral("Seite 2 von 3"), QStringLiteral("Seite 3 von 3"),
                                                QStringLiteral("Seite 3 von 3"), QStringLiteral("Seite 2 von 3")};
}

void PrintPreviewTest::pagesTurnByKeys()
{
    QFETCH(int, pages);
    QFETCH(bool, turningButtons);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, heard);
    QStringList turned;
    QString first;
    QString typed;
    QString scrolled;
    // Starts as the opposite of what the row expects, so steps that end early can't pass by
    // chance.
    bool buttonsShown = !turningButtons;
    const bool opened = inPreview(pages, pdfSaving, [&](PrintPreviewWindow& window) {
        first = pageHeard(window);
        buttonsShown = window.findChild<QWidget*>(QStringLiteral("previousPageButton"))->isVisible()
                       && window.findChild<QWidget*>(QStringLiteral("nextPageButton"))->isVisible();
        for (int key : keys) {
            quimbel::test::pressKey(&window, key, Qt::ControlModifier);
            turned << pageHeard(window);
        }
        // A page number typed into the field goes to that page.
        auto* field = window.findChild<QSpinBox*>(QStringLiteral("pageField"));
        field->setFocus();
        quimbel::test::pressKey(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("1"));
        quimbel::test::pressKey(&window, Qt::Key_Return);
        typed = pageHeard(window);
        auto* preview = window.findChild<QPrintPreviewWidget*>();
        // The view itself is asked as well, since the field could say page 1 while other pages are
        // shown. currentPage counts from 1.
        QCOMPARE(preview->currentPage(), 1);
        QVERIFY(window.isVisible());
        // Scrolling the pages by keys moves the page field along.
        preview->findChild<QAbstractScrollArea*>()->setFocus();
        // One press may scroll by less than a page, so the key is repeated until the last page is
        // current. After 20 presses the loop gives up and the comparison below fails. With one
        // page, 1 < 1 is false and no key is pressed.
        for (int step = 0; step < 20 && preview->currentPage() < pages; ++step)
            quimbel::test::pressKey(&window, Qt::Key_PageDown);
        scrolled = pageHeard(window);
    });
    QVERIFY(opened);
    QCOMPARE(first, QStringLiteral("Seite 1 von %1").arg(pages));
    QCOMPARE(buttonsShown, turningButtons);
    QCOMPARE(turned, heard);
    QCOMPARE(typed, QStringLiteral("Seite 1 von %1").arg(pages));
    // arg replaces each occurrence of %1, so for 3 pages this reads "Seite 3 von 3".
    QCOMPARE(scrolled, QStringLiteral("Seite %1 von %1").arg(pages));
}

void PrintPreviewTest::ctrlSSavesThePagesAsPdf()
{
    // The folder and the PDF in it are removed when this object goes out of scope, so the file
    // must be read back before the function ends.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Probe.pdf"));
    QString title;
    QString suggested;
    bool stillOpen = false;
    const bool opened = inPreview(2, pdfSaving, [&](PrintPreviewWindow& window) {
        // A second runInModal inside the first: the key press opens the file dialog over the
        // preview, and the inner steps work in that dialog. `asked` tells whether one came up.
        const bool asked = quimbel::test::runInModal([&] { quimbel::test::pressKey(&window, Qt::Key_S, Qt::ControlModifier); },
                                                     [&](QDialog* dialog) {
                                                         QVERIFY(quimbel::test::hasTheKeyboard(dialog));
                                                         title = dialog->windowTitle();
                                                         // With a dialog of another kind, or no selected
                                                         // file, `suggested` stays empty and the file name
                                                         // check fails.
                                                         if (auto* files = qobject_cast<QFileDialog*>(dialog))
                                                             suggested = files->selectedFiles().value(0);
                                                         // The file name field has the focus: a new name, then Enter.
                                                         quimbel::test::pressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                                                         // The full path is typed, so the PDF lands in the
                                                         // temporary folder whatever folder the dialog starts
                                                         // in.
                                                         QTest::keyClicks(QApplication::focusWidget(), path);
                                                         quimbel::test::pressKey(dialog, Qt::Key_Return);
                                                     });
        QVERIFY(asked);
        stillOpen = window.isVisible();
    });
    QVERIFY(opened);
    QCOMPARE(title, pdfSaving.dialogTitle);
    QCOMPARE(QFileInfo(suggested).fileName(), pdfSaving.fileName);
    // Saving leaves the preview open, to print as well.
    QVERIFY(stillOpen);
    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    // pdftotext ends each page with a form feed, so two pages give two of them. This catches an
    // extra empty page, which the words alone would not show.
    QCOMPARE(text.count(QLatin1Char('\f')), 2);
    QVERIFY2(text.contains(QStringLiteral("Probeseite 1")) && text.contains(QStringLiteral("Probeseite 2")), qPrintable(text));
}

void PrintPreviewTest::withoutPdfSavingThereIsNoPdfButton()
{
    // Both start as true, the wrong answer here, so the test fails if the steps do not run.
    bool buttonShown = true;
    bool asked = true;
    const bool opened = inPreview(1, std::nullopt, [&](PrintPreviewWindow& window) {
        // The button is expected to exist in the window and be hidden, not to be left out of it.
        buttonShown = window.findChild<QWidget*>(QStringLiteral("pdfButton"))->isVisible();
        // Hiding the button is not enough: the shortcut must open no dialog either, so here a
        // false result is the wanted one.
        asked = quimbel::test::runInModal([&] { quimbel::test::pressKey(&window, Qt::Key_S, Qt::ControlModifier); },
                                          [](QDialog*) {});
    });
    QVERIFY(opened);
    QVERIFY(!buttonShown);
    QVERIFY(!asked);
}

void PrintPreviewTest::ctrlPOpensThePrintDialog_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("printed");
    // The column holds int, so the key is converted; QFETCH must name the same type.
    QTest::addRow("Enter prints and closes the preview") << int(Qt::Key_Return) << true;
    QTest::addRow("Escape prints nothing and keeps the preview") << int(Qt::Key_Escape) << false;
}

void PrintPreviewTest::ctrlPOpensThePrintDialog()
{
    QFETCH(int, key);
    QFETCH(bool, printed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The system's print dialog, with a file as the printer, as a computer without one offers.
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Gedruckt.pdf"));
    QString dialogClass;
    bool previewOpen = false;
    const bool opened = inPreview(2, pdfSaving, [&](PrintPreviewWindow& window) {
        // Format and file are set on the preview's own printer before Strg+P, so that the pages
        // printed from the dialog end up at `path`.
        window.printer()->setOutputFormat(QPrinter::PdfFormat);
        window.printer()->setOutputFileName(path);
        const bool asked = quimbel::test::runInModal([&] { quimbel::test::pressKey(&window, Qt::Key_P, Qt::ControlModifier); },
                                                     [&](QDialog* dialog) {
                                                         QVERIFY(quimbel::test::hasTheKeyboard(dialog));
                                                         // For another kind of dialog the name stays empty
                                                         // and the comparison after the preview fails, in the
                                                         // Escape row as well.
                                                         if (qobject_cast<QPrintDialog*>(dialog))
                                                             dialogClass = QStringLiteral("QPrintDialog");
                                                         quimbel::test::pressKey(dialog, key);
                                                     });
        QVERIFY(asked);
        previewOpen = window.isVisible();
    });
    QVERIFY(opened);
    QCOMPARE(dialogClass, QStringLiteral("QPrintDialog"));
    // The two outcomes are opposites: after printing the preview is closed and the file exists,
    // after Escape the preview is open and there is no file.
    QCOMPARE(previewOpen, !printed);
    QCOMPARE(QFileInfo::exists(path), printed);
    if (printed) {
        const QString text = pdfText(path);
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        QVERIFY2(text.contains(QStringLiteral("Probeseite 2")), qPrintable(text));
    }
}

void PrintPreviewTest::escapeCloses_data()
{
    QTest::addColumn<QString>("focused"); // an object name, or empty for the pages' view
    QTest::addRow("on Drucken") << QStringLiteral("printButton");
    QTest::addRow("in the zoom field") << QStringLiteral("zoomField");
    QTest::addRow("in the page field") << QStringLiteral("pageField");
    QTest::addRow("in the pages") << QString();
}

void PrintPreviewTest::escapeCloses()
{
    QFETCH(QString, focused);
    bool closed = false;
    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a result that was not read can't
    // pass for either.
    int result = -1;
    const bool opened = inPreview(2, pdfSaving, [&](PrintPreviewWindow& window) {
        // The pages' view is found by its type inside the preview widget, so its row has no object
        // name to give.
        QWidget* target = focused.isEmpty() ? window.findChild<QPrintPreviewWidget*>()->findChild<QAbstractScrollArea*>()
                                            : window.findChild<QWidget*>(focused);
        QVERIFY(target);
        target->setFocus();
        // Makes sure that the key meets the intended control. Spin boxes and scroll areas handle
        // keys themselves, so closing from one control proves nothing about the others.
        QCOMPARE(QApplication::focusWidget(), target);
        quimbel::test::pressKey(&window, Qt::Key_Escape);
        // Visibility and result are read inside the steps, while the reference to the window is
        // valid, and are checked after inPreview has returned.
        closed = !window.isVisible();
        result = window.result();
    });
    QVERIFY(opened);
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Rejected));
}

// Creates the QApplication that widgets need and runs the private slots in the order they are
// declared. The moc file below is included because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PrintPreviewTest)
#include "tst_printpreview.moc"
