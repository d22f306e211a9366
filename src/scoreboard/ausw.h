#pragma once

#include "resultrecord.h"
#include "savedresult.h"
#include "scorecells.h"
#include "ui_ausw.h"

#include <QDialog>

class QResizeEvent;
class QTableWidgetItem;

// The scoreboard: the counts live only as integer texts in the score table and in the
// total label, so the grade and the result file read them from there.
class Tergebnis : public QDialog, public Ui::Tergebnis {
    Q_OBJECT
public:
    explicit Tergebnis(QWidget* parent = nullptr);

    // The result record as last saved or loaded; rows 5 to 10 and the bytes after the
    // grade text pass from a load to the next save unchanged.
    quimbel::scoreboard::ResultRecord D;

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void cinc(qint32 I, qint32 J);
    void cdec(qint32 I, qint32 J);
    // Makes an exercise's counter calls in their order.
    void apply(const QList<quimbel::scoreboard::ScoreCall>& calls);
    void laden();
    void speichern();

signals:
    // After each save that reached the result file; a listener's failure stays its own.
    void resultSaved(const quimbel::scoreboard::SavedResult& result);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Score cell (column, row), both counted from 0 with the headings.
    QTableWidgetItem* cell(qint32 column, qint32 row) const;
    quimbel::scoreboard::SavedResult savedResult() const;
    void changeCount(qint32 I, qint32 J, qint32 delta);
    void placePanel();
};

extern Tergebnis* ergebnis;
