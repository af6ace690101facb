// The small window of the spell check (F7 in the body of a mail being written): it names the
// unknown word with its sentence and first suggestion, and lists the suggestions. Enter puts
// the selected suggestion in place of the word, "Ignorieren" passes over the word while the
// program runs, "Zum Wörterbuch hinzufügen" writes it into the own word list; Escape closes it.
//
//   Rechtschreibfenster f(wort, satz, vorschlaege, this);
//   f.exec();   // then f.Wahl, f.Ersatz
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class Rechtschreibfenster : public QDialog {
    Q_OBJECT
public:
    enum class Auswahl { Abbruch, Ersetzen, Ignorieren, Hinzufuegen };

    Rechtschreibfenster(const QString& wort, const QString& satz, const QStringList& vorschlaege,
                        QWidget* eltern = nullptr);

    // What the user chose, and the suggestion that replaces the word.
    Auswahl Wahl = Auswahl::Abbruch;
    QString Ersatz;

    // What the window says of the word, also the name of its list for the screen reader.
    static QString Hinweis(const QString& wort, const QString& satz, const QStringList& vorschlaege);

    QLabel* LblHinweis;
    QListWidget* LstVorschlaege;
    QPushButton *CmdErsetzen, *CmdIgnorieren, *CmdHinzufuegen, *CmdAbbrechen;
};
