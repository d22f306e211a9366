// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktopidentity.h"
#include "errordialog.h"
#include "modal.h"
#include "trainer.h"
#include "mainwindow.h"
#include "slopewindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <memory>
#include <stdexcept>

using namespace quimbel::test;

using namespace quimbel;

namespace {

// Builds a fresh context menu on each call, so the caption is in whatever language is installed at
// that moment. The caller owns the menu that Qt returns, hence the unique_ptr.
QString undoCaption(QLineEdit* field)
{
    const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    // "Undo" heads the standard menu; the shortcut follows a tab and is not compared.
    const QList<QAction*> items = menu->actions();
    // An item text such as "&Undo\tCtrl+Z" is cut at the tab and gives "&Undo"; the mnemonic's
    // ampersand stays. An empty menu gives a null string, which matches none of the expected
    // captions.
    return items.isEmpty() ? QString() : items.first()->text().section(QLatin1Char('\t'), 0, 0);
}

bool germanQtTextsInstalled()
{
    // Looks in the folder where Qt itself keeps its translations, so the tests that need the
    // German texts can be skipped where the package is absent.
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"));
}

constexpr char germanQtTextsMissing[] =
    "Qt's German texts (qtbase_de.qm, Debian package qt6-translations-l10n) are not installed";

// Qt's German texts as the program loads them, for one test: removed again at its end.
class GermanQtTexts {
public:
    // Installs on the running application, so an object of this class may only be made while one
    // exists. The pointer is null if the texts could not be loaded; loaded() reports that.
    GermanQtTexts() : translator_(installGermanQtTexts(*QCoreApplication::instance())) {}
    ~GermanQtTexts()
    {
        // Taken out of the application before it is deleted, so Qt never looks up a text in a dead
        // translator. Both steps accept null, so a failed load needs no special case.
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }
    // A copy would delete the same translator a second time.
    GermanQtTexts(const GermanQtTexts&) = delete;
    GermanQtTexts& operator=(const GermanQtTexts&) = delete;
    bool loaded() const { return translator_ != nullptr; }

private:
    QTranslator* translator_;
};

} // namespace

class DesktopIdentityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyWindowShowsTheProgramIcon();
    void iconHasEveryThemeSize_data();
    void iconHasEveryThemeSize();
    void missingTranslationLeavesQtTextsAsTheyAre();
    void answerFieldMenuSpeaksGerman();
    void errorDialogKeepsItsTextAndButtons();

private:
    // Built once in initTestCase() and shared by all test functions, so each of them must leave
    // the windows and the error reporter as it found them.
    std::unique_ptr<test::Trainer> trainer;
};

void DesktopIdentityTest::initTestCase()
{
    // The identity comes before the fixture, so windows created with the fixture already find it
    // set.
    setDesktopIdentity();
    trainer = std::make_unique<test::Trainer>();
}

void DesktopIdentityTest::cleanupTestCase()
{
    trainer.reset();
}

void DesktopIdentityTest::everyWindowShowsTheProgramIcon()
{
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("de.quimbel.Quimbel8"));
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    // These two checks keep the loop below from passing on a list that lacks the program's
    // windows.
    QVERIFY(windows.contains(mainWindow()));
    QVERIFY(windows.contains(slopeWindow()));
    for (QWidget* window : windows) {
        // QIcon has no comparison of its own, so both icons are rendered at 32x32 and compared
        // pixel by pixel.
        const QImage shown = window->windowIcon().pixmap(QSize(32, 32)).toImage();
        QCOMPARE(shown, applicationIcon().pixmap(QSize(32, 32)).toImage());
    }
}

void DesktopIdentityTest::iconHasEveryThemeSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("onWindows");
    // Windows carry the sizes a title bar, task bar or switcher shows; the theme has them all.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size << (size <= 64);
}

void DesktopIdentityTest::iconHasEveryThemeSize()
{
    QFETCH(int, size);
    QFETCH(bool, onWindows);
    // Both places of %1 are filled, so size 48 reads "/48x48/apps/...". The conversion gives both
    // sides of the later comparison the same pixel format, whatever the PNG was stored in.
    const QImage themed =
        QImage(QStringLiteral(QUIMBEL_HICOLOR_DIR "/%1x%1/apps/de.quimbel.Quimbel8.png").arg(size))
            .convertToFormat(QImage::Format_ARGB32);
    // A file that cannot be read gives an image of size 0x0 and stops here, before any pixel is
    // accessed.
    QCOMPARE(themed.size(), QSize(size, size));
    // Drawn, not blank: the corners stay transparent, the middle is painted.
    QCOMPARE(qAlpha(themed.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(themed.pixel(size / 2, size / 2)), 255);

    const QIcon icon = applicationIcon();
    // Checked in both directions: 64 must be among the icon's own sizes, 128 must not.
    QCOMPARE(icon.availableSizes().contains(QSize(size, size)), onWindows);
    if (onWindows)
        QCOMPARE(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32), themed);
}

void DesktopIdentityTest::missingTranslationLeavesQtTextsAsTheyAre()
{
    // A folder without the .qm file stands for a missing package, so this test gives the same
    // result whether or not the package is installed.
    QTemporaryDir emptyFolder;
    QVERIFY(emptyFolder.isValid());
    QCOMPARE(installGermanQtTexts(*QCoreApplication::instance(), emptyFolder.path()), nullptr);
    // Expects Qt's built-in English, so no other test may leave a German translator installed.
    QCOMPARE(undoCaption(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit"))), QStringLiteral("&Undo"));
}

void DesktopIdentityTest::answerFieldMenuSpeaksGerman()
{
    if (!germanQtTextsInstalled())
        QSKIP(germanQtTextsMissing);
    {
        // The inner block ends the translator's life before the last comparison, which then shows
        // that the menu is back to English.
        const GermanQtTexts german;
        QVERIFY(german.loaded());
        QCOMPARE(undoCaption(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit"))), QStringLiteral("&Rückgängig"));
    }
    QCOMPARE(undoCaption(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit"))), QStringLiteral("&Undo"));
}

void DesktopIdentityTest::errorDialogKeepsItsTextAndButtons()
{
    if (!germanQtTextsInstalled())
        QSKIP(germanQtTextsMissing);
    const GermanQtTexts german;
    QVERIFY(german.loaded());
    // The real message box, not the window fixture's recorder.
    const ErrorReporter recorder = setErrorReporter({});
    // runGuarded() turns the exception into a modal message box and blocks until it closes. The
    // second lambda is therefore run while the box is open, and the result tells whether a dialog
    // appeared at all.
    const bool shown = test::runInModal([] { runGuarded([] { throw std::runtime_error("Division by zero"); }); },
                                        [](QDialog* dialog) {
                                            auto* box = qobject_cast<QMessageBox*>(dialog);
                                            QVERIFY(box);
                                            QCOMPARE(box->text(), errorDialogText(QStringLiteral("Division by zero")));
                                            QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
                                            // Qt's German texts would label this button
                                            // "Abbrechen"; the dialog must keep its own captions
                                            // even while they are installed.
                                            QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
                                            // Closes the box, which lets runGuarded() and with it
                                            // runInModal() return.
                                            box->button(QMessageBox::Ok)->click();
                                        });
    // Put back before the check below, because a failing QVERIFY leaves the function at once and
    // the shared fixture would be left without its recorder.
    setErrorReporter(recorder);
    QVERIFY(shown);
}

QTEST_MAIN(DesktopIdentityTest)
#include "tst_desktopidentity.moc"
