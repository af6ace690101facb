// The message list LstMails: one line of text per mail of the open folder.
//
// A list view over the lines held as one implicitly shared QStringList: a build hands its lines
// over in one step, and no object is made per line (a folder may hold 100,000 mails). The lines
// cannot be edited, and all have the height of one line of text. A screen reader sees a table of
// one column (AlsTabelleMelden), which it hears at once however many lines it holds.
//
//   Nachrichtenliste* LstMails = new Nachrichtenliste(this);
//   LstMails->zeilenSetzen({"17.04.  Max Muster    Hallo", "16.04.  Eva    Test"});
//   LstMails->setCurrentRow(0);                   // emits currentRowChanged(0)
//   QString z = LstMails->zeile(1);               // "16.04.  Eva    Test"
//
// count(), currentRow(), setCurrentRow() and currentRowChanged() mean what they mean for a
// QListWidget; a double click on a line is QAbstractItemView::doubleClicked.
#pragma once

#include <QListView>
#include <QStringList>

class Zeilenmodell;

class Nachrichtenliste : public QListView {
    Q_OBJECT
public:
    explicit Nachrichtenliste(QWidget* parent = nullptr);

    int count() const;
    int currentRow() const;                   // -1 when no line is current
    void setCurrentRow(int nummer);           // selects the line; -1 selects none
    QString zeile(int nummer) const;          // the text of a line; empty beyond the lines
    const QStringList& zeilen() const;
    // Replaces every line; afterwards no line is current (currentRowChanged is not emitted).
    // Returns the lines replaced, which are freed with the last copy of them.
    QStringList zeilenSetzen(const QStringList& zeilen);
    void zeileEntfernen(int nummer);
    QRect zeilenRechteck(int nummer) const;   // where the line is drawn, in viewport coordinates

Q_SIGNALS:
    void currentRowChanged(int nummer);

private:
    Zeilenmodell* modell;
};
