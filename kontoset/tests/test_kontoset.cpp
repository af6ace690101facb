// The account window, worked with real keys on the offscreen platform; dialogs answered by the
// scripted seam; every test in its own throw-away installation folder.
#include "testhilfen.h"
#include "konto.h"
#include "kontoregeln.h"
#include "hilfefenster.h"
#include "kontoset.h"
#include "skriptplattform.h"
#include "testdatentraeger.h"
#include "dateien.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Thirty empty CRLF lines: what the window writes for mail.mkd and neue.mkd when an installation
// has neither (ersterStart), and what an untouched file still holds at the end of several tests.
const QByteArray DreissigLeere = QByteArray("\r\n").repeated(30);
// The exact text of the success message; a test that finds it in meldungen() proves the save went
// through.
const QString Gespeichert = QStringLiteral("Die Konteneinstellungen wurden gespeichert!");

// True when the owner may read the file and neither group nor others may read or write it; account
// files carry the passwords of fields 3 and 9, and every written file is checked this way.
bool NurBesitzer(const QString& pfad)
{
    const auto rechte = QFile::permissions(pfad);
    return (rechte & QFileDevice::ReadOwner) &&
           !(rechte & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                       QFileDevice::WriteOther));
}

// A throw-away installation folder, with the installed "umlaute" table unless told otherwise.
struct Installation {
    // Deleted together with its contents when the Installation goes out of scope, so each test
    // starts without account files.
    QTemporaryDir ordner;
    // Declared after ordner so the folder exists when its path is taken; the trailing slash lets
    // pfad join names by plain concatenation.
    QString app = ordner.path() + QLatin1Char('/');
    explicit Installation(bool mitTabelle = true)
    {
        // The table is copied from the source tree named by BRIVOLTA_SOURCE; Installation(false)
        // leaves it out, as tabelleFehlt needs.
        if (mitTabelle)
            QFile::copy(qEnvironmentVariable("BRIVOLTA_SOURCE") + "/daten/umlaute.tbl", app + "umlaute.tbl");
    }
    QString pfad(const QString& name) const { return app + name; }
    // Writes the account file `name`, one value a line.
    void konto(const QString& name, const QStringList& werte) const { dateiSchreiben(pfad(name), crlf(werte)); }
};

// Types a text into the widget that has the focus, one key event per character.
void Tippen(QWidget* w, const QString& text)
{
    // A space is sent as Key_Space with its text and any other character as Key_unknown with only
    // its text; yes/no fields react to Key_Space, while a normal field still inserts the space as
    // text (leertaste).
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// Replaces the content of a field by typing, as a user would: Tab order, Ctrl+A, the text.
void FeldTippen(Kontoset& f, int i, const QString& text)
{
    // Focus comes first, so the keys reach the field through the window's own key handling; Ctrl+A
    // then Delete empty the field before the new text is typed.
    f.Txt[i]->setFocus();
    QTest::keyClick(f.Txt[i], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.Txt[i], Qt::Key_Delete);
    Tippen(f.Txt[i], text);
}

void Speichern(Kontoset& f)
{
    // Ctrl+S goes to whichever widget holds the focus, or to the window if none does, so a save
    // starts from the list or any field just as a user's key press would.
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : &f, Qt::Key_S, Qt::ControlModifier);
}

// Selects an account in the list with the arrow keys, starting from the top.
void Waehlen(Kontoset& f, const QString& name)
{
    // Home then Down walks the list, and each step changes the current item as a user's key would;
    // the loop stops after count() steps, and the QCOMPARE records a failure if the name was never
    // reached.
    f.File1->setFocus();
    QTest::keyClick(f.File1, Qt::Key_Home);
    for (int n = 0; n < f.File1->count() && f.File1->currentItem()->text() != name; ++n)
        QTest::keyClick(f.File1, Qt::Key_Down);
    QCOMPARE(f.File1->currentItem()->text(), name);
}

QStringList Feldwerte(const Kontoset& f)
{
    // Reads indices 0 to Konto::HoechsterIndex; the tests compare the result with 19-value lists.
    QStringList w;
    for (int i = 0; i <= Konto::HoechsterIndex; ++i)
        w << f.Txt[i]->text();
    return w;
}

// The same nineteen valid values as in test_kontoregeln, indices 0 to 18.
const QStringList GutesKonto = {"smtp.example.de", "ja", "erika", "geheim", "Erika Muster", "erika@example.de",
                                "Privat", "pop.example.de", "erika", "geheim", "erika@example.de", "ja",
                                "Erika Muster", "erika@example.de", "25", "110", "nein", "ja", "ja"};

// GutesKonto with some of its values replaced: {index, value}.
QStringList GutesKontoMit(std::initializer_list<std::pair<int, QString>> aenderungen)
{
    QStringList werte = GutesKonto;
    for (const auto& [index, wert] : aenderungen)
        werte[index] = wert;
    return werte;
}
}  // namespace

// Each test builds its own SkriptPlattform, which records the dialogs and answers them from its
// queues antworten and eingaben, and its own Installation; cleanup drops the window after every
// test.
class TestKontoset : public QObject {
    Q_OBJECT

    std::unique_ptr<Kontoset> fenster;

    // Opens the window on the installation and waits until the list has the focus.
    bool Oeffnen(const Installation& inst)
    {
        // The window is built on the folder path; Oeffnen fails unless the window is shown active
        // with the file list holding the focus, which every later key sequence relies on.
        fenster = std::make_unique<Kontoset>(inst.app);
        return aktivZeigen(*fenster) && fenster->File1->hasFocus();
    }

private slots:
    // The program title reappears as the dialog title in later checks: the restart message, the
    // name prompt and the missing table.
    void initTestCase() { programmTitelSetzen(QStringLiteral("kontoset")); }
    void cleanup() { fenster.reset(); }

    // On an empty installation the window creates mail.mkd and neue.mkd as owner-only files of
    // thirty empty lines, selects mail.mkd without any dialog and shows the display defaults, with
    // 16 reading nein where the file has nothing.
    void ersterStart()
    {
        SkriptPlattform s;
        Installation inst;
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        QCOMPARE(f.windowTitle(), QString("Kontenfenster"));
        for (const QString name : {"mail.mkd", "neue.mkd"}) {
            QCOMPARE(dateiBytes(inst.pfad(name)), DreissigLeere);
            QVERIFY(NurBesitzer(inst.pfad(name)));
        }
        QCOMPARE(listenTexte(f.File1), QStringList({"mail.mkd", "neue.mkd"}));
        QCOMPARE(f.File1->currentItem()->text(), QString("mail.mkd"));
        QVERIFY(f.ErstauswahlErledigt);
        QVERIFY(s.aufrufe().isEmpty());

        const QStringList erwartet = {"", "ja", "", "", "", "", "", "", "", "", "", "ja", "", "", "25", "110",
                                      "nein", "ja", "ja"};
        QCOMPARE(Feldwerte(f), erwartet);
        const QStringList beschriftungen = Kontoregeln::Beschriftungen();
        // Only 0 to 18 are visible; each label sits at x 10 and y 20 plus 20 per index (index 3 at
        // y 80), its text fits, and the 220-wide field starts one pixel right of it.
        for (int i = 0; i < Kontoset::Feldzahl; ++i) {
            const bool sichtbar = i <= 18;
            QCOMPARE(f.Txt[i]->isVisible(), sichtbar);
            QCOMPARE(f.Lbl[i]->isVisible(), sichtbar);
            if (!sichtbar)
                continue;
            QCOMPARE(f.Lbl[i]->text(), beschriftungen[i]);
            QCOMPARE(f.Lbl[i]->geometry().topLeft(), QPoint(10, 20 + 20 * i));
            QVERIFY(f.Lbl[i]->width() >= 220);
            QVERIFY(f.Lbl[i]->fontMetrics().horizontalAdvance(beschriftungen[i]) <= f.Lbl[i]->width());
            QCOMPARE(f.Txt[i]->geometry().topLeft(), QPoint(f.Lbl[i]->geometry().right() + 1, 20 + 20 * i));
            QCOMPARE(f.Txt[i]->width(), 220);
            // Yes/no fields are read-only and change only through the space bar (leertaste);
            // fields 3 and 9 hide their text.
            QCOMPARE(f.Txt[i]->isReadOnly(), Kontoregeln::IstJaNeinFeld(i));
            QCOMPARE(f.Txt[i]->echoMode(), i == 3 || i == 9 ? QLineEdit::Password : QLineEdit::Normal);
            QCOMPARE(f.Txt[i]->accessibleName(), beschriftungen[i]);
            QCOMPARE(f.Lbl[i]->buddy(), f.Txt[i]);
        }
        QCOMPARE(f.File1->accessibleName(), QString("Name der Konfigurationsdatei wählen"));
        QCOMPARE(f.LblDateien->buddy(), f.File1);

        // Tab order: list, then the fields in index order.
        QTest::keyClick(f.File1, Qt::Key_Tab);
        QVERIFY(f.Txt[0]->hasFocus());
        QTest::keyClick(f.Txt[0], Qt::Key_Tab);
        QVERIFY(f.Txt[1]->hasFocus());
    }

    // Choosing a 12-line file pads it on disk to 19 lines with seven empty ones and gives fields
    // 12 to 18 the defaults; a 25-line file is shown up to index 18 and left unchanged on disk.
    void kurzeUndLangeDatei()
    {
        SkriptPlattform s;
        Installation inst;
        QStringList zwoelf, fuenfundzwanzig;
        for (int i = 0; i < 12; ++i)
            zwoelf << QStringLiteral("w%1").arg(i);
        for (int i = 0; i < 25; ++i)
            fuenfundzwanzig << QStringLiteral("z%1").arg(i);
        inst.konto("a.mkd", zwoelf);
        inst.konto("b.mkd", fuenfundzwanzig);
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        // The list is sorted by name, with the two created files among the others.
        QCOMPARE(listenTexte(f.File1), QStringList({"a.mkd", "b.mkd", "mail.mkd", "neue.mkd"}));

        Waehlen(f, "a.mkd");
        // Twelve values plus seven empty lines make the 19 lines of a saved account.
        QCOMPARE(dateiBytes(inst.pfad("a.mkd")), crlf(zwoelf) + QByteArray("\r\n").repeated(7));
        QStringList erwartet = zwoelf;
        // Indices 12 and 13 stay empty, the ports 14 and 15 get 25 and 110, and 16 to 18 get nein,
        // ja and ja.
        erwartet << "" << "" << "25" << "110" << "nein" << "ja" << "ja";
        QCOMPARE(Feldwerte(f), erwartet);
        QVERIFY(f.Txt[18]->isVisible());

        // Down from a.mkd reaches b.mkd and loads it at once.
        QTest::keyClick(f.File1, Qt::Key_Down);
        QCOMPARE(Feldwerte(f), fuenfundzwanzig.mid(0, 19));
        QVERIFY(!f.Txt[19]->isVisible());
        QCOMPARE(dateiBytes(inst.pfad("b.mkd")), crlf(fuenfundzwanzig));
        QVERIFY(s.aufrufe().isEmpty());
    }

    // Space on a yes/no field toggles it and selects the whole new text; the file holds nein at 1
    // and Ja at 11, so the presses give ja, then nein, then ja.
    void leertaste()
    {
        SkriptPlattform s;
        Installation inst;
        const QStringList werte = GutesKontoMit({{1, "nein"}, {11, "Ja"}, {0, ""}});
        inst.konto("mail.mkd", werte);
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;

        f.Txt[1]->setFocus();
        QTest::keyClick(f.Txt[1], Qt::Key_Space);
        QCOMPARE(f.Txt[1]->text(), QString("ja"));
        QCOMPARE(f.Txt[1]->selectedText(), QString("ja"));
        QTest::keyClick(f.Txt[1], Qt::Key_Space);
        QCOMPARE(f.Txt[1]->text(), QString("nein"));
        QCOMPARE(f.Txt[1]->selectedText(), QString("nein"));

        f.Txt[11]->setFocus();
        QTest::keyClick(f.Txt[11], Qt::Key_Space);
        QCOMPARE(f.Txt[11]->text(), QString("ja"));

        // Other keys do not type into a yes/no field; a normal field takes the space as text.
        QTest::keyClick(f.Txt[11], Qt::Key_X);
        // The read-only yes/no field ignores the typed letter.
        QCOMPARE(f.Txt[11]->text(), QString("ja"));
        f.Txt[0]->setFocus();
        Tippen(f.Txt[0], "a b");
        QCOMPARE(f.Txt[0]->text(), QString("a b"));

        QCOMPARE(dateiBytes(inst.pfad("mail.mkd")), crlf(werte));  // nothing saved by switching
    }

    // Field 2 takes at most 40 typed characters; field 3, loaded with 50, keeps all of them,
    // refuses one more and still allows deleting; Alt+1 moves to the list without typing a 1.
    void altEinsUndVierzigZeichen()
    {
        SkriptPlattform s;
        Installation inst;
        // the password longer than a user may type
        const QStringList werte = GutesKontoMit({{3, QString(50, QLatin1Char('p'))}});
        inst.konto("mail.mkd", werte);
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;

        // Forty-five characters are typed and forty are kept.
        FeldTippen(f, 2, QString(45, QLatin1Char('x')));
        QCOMPARE(f.Txt[2]->text(), QString(40, QLatin1Char('x')));

        QCOMPARE(f.Txt[3]->text(), werte[3]);
        f.Txt[3]->setFocus();
        QTest::keyClick(f.Txt[3], Qt::Key_End);
        Tippen(f.Txt[3], "q");
        QCOMPARE(f.Txt[3]->text(), werte[3]);
        QTest::keyClick(f.Txt[3], Qt::Key_Backspace);
        // Backspace at the end removes one character, taking the length from 50 to 49.
        QCOMPARE(f.Txt[3]->text().size(), 49);

        f.Txt[2]->setFocus();
        QTest::keyClick(f.Txt[2], Qt::Key_1, Qt::AltModifier);
        QVERIFY(f.File1->hasFocus());
        QCOMPARE(f.Txt[2]->text(), QString(40, QLatin1Char('x')));  // no "1" typed
        QVERIFY(s.aufrufe().isEmpty());
    }

    // Delete or Backspace in the list without modifiers deletes; mail.mkd is refused with an
    // error, and any other account asks first.
    void loeschen()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto("mail.mkd", GutesKonto);
        inst.konto("privat.mkd", GutesKontoMit({{0, "smtp.privat.de"}}));
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;

        // The main account cannot be deleted.
        QTest::keyClick(f.File1, Qt::Key_Delete);
        // One error dialog and no question, and the file stays.
        QCOMPARE(s.aufrufe().size(), 1);
        QCOMPARE(s.aufrufe()[0].art, QString("Meldung"));
        QCOMPARE(s.aufrufe()[0].text, QString("Das Hauptkonto <mail.mkd> kann nicht gelöscht werden!"));
        QCOMPARE(s.aufrufe()[0].titel, QString("Fehlermeldung"));
        QVERIFY(QFile::exists(inst.pfad("mail.mkd")));
        s.leeren();

        // Another account: Nein leaves everything, Ja deletes it and stops abrufer.
        Waehlen(f, "privat.mkd");
        // The next question is answered No, so nothing is deleted and mail.tmp is not written.
        s.antworten.enqueue(QMessageBox::No);
        QTest::keyClick(f.File1, Qt::Key_Delete);
        QCOMPARE(s.von("Frage").size(), 1);
        QCOMPARE(s.aufrufe()[0].text, QString("Konto löschen?"));
        QCOMPARE(s.aufrufe()[0].titel, QString("Abfrage"));
        QVERIFY(QFile::exists(inst.pfad("privat.mkd")));
        QVERIFY(!QFile::exists(inst.pfad("mail.tmp")));
        QVERIFY(!f.KontoGeloescht);

        // With a modifier held nothing happens.
        QTest::keyClick(f.File1, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(s.von("Frage").size(), 1);

        // Backspace acts like Delete; Yes removes privat.mkd, writes the single line ende into
        // mail.tmp and sets KontoGeloescht, while the fields and the list keep their old content.
        s.antworten.enqueue(QMessageBox::Yes);
        QTest::keyClick(f.File1, Qt::Key_Backspace);
        QCOMPARE(s.von("Frage").size(), 2);
        QVERIFY(!QFile::exists(inst.pfad("privat.mkd")));
        QCOMPARE(dateiBytes(inst.pfad("mail.tmp")), QByteArray("ende\r\n"));
        QVERIFY(f.KontoGeloescht);
        QCOMPARE(f.Txt[0]->text(), QString("smtp.privat.de"));  // still shown
        QCOMPARE(listenTexte(f.File1), QStringList({"mail.mkd", "neue.mkd", "privat.mkd"}));  // not re-read
        s.leeren();

        // Choosing the deleted name again loads nothing and creates nothing.
        QTest::keyClick(f.File1, Qt::Key_Up);
        QTest::keyClick(f.File1, Qt::Key_Down);
        QCOMPARE(s.meldungen(), QStringList({"Die Kontendatei " + inst.pfad("privat.mkd") + " existiert nicht!"}));
        QVERIFY(!QFile::exists(inst.pfad("privat.mkd")));
        QVERIFY(!f.Txt[0]->isVisible());
        s.leeren();

        // Saving now has no account to write.
        Speichern(f);
        QCOMPARE(s.meldungen(),
                 QStringList({"Es ist kein Konto gewählt. Bitte wählen Sie zuerst in der Liste ein Konto aus!"}));
        QVERIFY(!QFile::exists(inst.pfad("privat.mkd")));
        s.leeren();

        // Escape: the restart message first, then the end.
        s.beiDialog = [&](const Aufruf&) { QVERIFY(f.isVisible()); };
        f.File1->setFocus();
        QTest::keyClick(f.File1, Qt::Key_Escape);
        QCOMPARE(s.aufrufe().size(), 1);
        QCOMPARE(s.aufrufe()[0].text, QString("Sie müssen Ihr Programm neu starten,\n"
                                            "weil Sie ein aktives Konto gelöscht haben!"));
        QCOMPARE(s.aufrufe()[0].titel, QString("kontoset"));
        // Ending from inside sets Beendet and hides the window.
        QVERIFY(f.Beendet);
        QVERIFY(!f.isVisible());
    }

    // Four ways of ending, each with and without a deleted account beforehand, make eight rows.
    void beenden_data()
    {
        QTest::addColumn<bool>("geloescht");
        QTest::addColumn<QString>("weg");
        for (bool g : {false, true}) {
            const QString z = g ? " nach Löschen" : "";
            QTest::newRow(qPrintable("Escape in der Liste" + z)) << g << "Liste";
            QTest::newRow(qPrintable("Escape im Feld" + z)) << g << "Feld";
            QTest::newRow(qPrintable("Menü Beenden" + z)) << g << "Menü";
            QTest::newRow(qPrintable("Fensterrahmen" + z)) << g << "Rahmen";
        }
    }
    void beenden()
    {
        QFETCH(bool, geloescht);
        QFETCH(QString, weg);
        SkriptPlattform s;
        Installation inst;
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        // The template is deleted with a Yes answer and must be gone before any way of ending is
        // tried.
        if (geloescht) {
            Waehlen(f, "neue.mkd");  // the template can be deleted like any account
            s.antworten.enqueue(QMessageBox::Yes);
            QTest::keyClick(f.File1, Qt::Key_Delete);
            QVERIFY(!QFile::exists(inst.pfad("neue.mkd")));
            s.leeren();
        }
        if (weg == "Liste") {
            f.File1->setFocus();
            QTest::keyClick(f.File1, Qt::Key_Escape);
        } else if (weg == "Feld") {
            f.Txt[4]->setFocus();
            QTest::keyClick(f.Txt[4], Qt::Key_Escape);
        } else if (weg == "Menü") {
            f.MBeenden->trigger();
        } else {
            f.close();
        }
        QVERIFY(!f.isVisible());
        // Only after a deletion does ending show a message, and closing through the window frame
        // shows none even then.
        const bool meldung = geloescht && weg != "Rahmen";
        QCOMPARE(s.meldungen().size(), meldung ? 1 : 0);
        QCOMPARE(dateiBytes(inst.pfad("mail.mkd")), DreissigLeere);  // nothing saved on quitting
    }

    // Alt+H in a field asks the platform to open the installation's help page and types no h into
    // the field.
    void hilfe()
    {
        SkriptPlattform s;
        Installation inst;
        QVERIFY(Oeffnen(inst));
        QTest::keyClick(fenster->Txt[0], Qt::Key_H, Qt::AltModifier);
        // The local file URL of orxhelp.html with the anchor 900 appended.
        const QString erwartet = QUrl::fromLocalFile(inst.pfad("orxhelp.html")).toString() + "#900";
        QCOMPARE(s.von("Oeffnen").size(), 1);
        QCOMPARE(s.von("Oeffnen")[0].text, erwartet);
        QCOMPARE(fenster->Txt[0]->text(), QString());
    }

    // Without a program for the page, kontoset shows it itself, read-only; Escape returns to the
    // field the user was in.
    void hilfeOhneProgramm()
    {
        // With oeffnenErfolg false, the page cannot be opened, so the window falls back to its own
        // modal Hilfefenster.
        SkriptPlattform s;
        s.oeffnenErfolg = false;
        Installation inst;
        QVERIFY(Oeffnen(inst));
        fenster->Txt[0]->setFocus();
        // Waits until the focus has really arrived, because its return is checked at the end.
        QTRY_VERIFY(fenster->Txt[0]->hasFocus());
        QString titel;
        bool nurLesbar = false;
        // The keyClick below does not return while the modal help window runs its own loop; this
        // zero-delay timer fires inside that loop, inspects the dialog and closes it with Escape.
        QTimer::singleShot(0, [&] {
            auto* hilfe = qobject_cast<Hilfefenster*>(QApplication::activeModalWidget());
            QVERIFY(hilfe);
            titel = hilfe->windowTitle();
            nurLesbar = hilfe->Text->isReadOnly() && hilfe->focusWidget() == hilfe->Text;
            QTest::keyClick(hilfe->Text, Qt::Key_Escape);
        });
        QTest::keyClick(fenster->Txt[0], Qt::Key_H, Qt::AltModifier);
        QCOMPARE(titel, QString("Kontenfenster - Hilfe"));
        QVERIFY(nurLesbar);
        QCOMPARE(fenster->focusWidget(), fenster->Txt[0]);  // where the focus returns
    }

    // A full keyboard save on the fresh mail.mkd: typed values are trimmed (field 0), umlauts are
    // rewritten by the table, empty fields are filled from their sources, and Space turns 16 from
    // nein to ja.
    void speichernMitTasten()
    {
        SkriptPlattform s;
        Installation inst;
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        FeldTippen(f, 0, "  smtp.example.de ");
        FeldTippen(f, 2, "erika");
        FeldTippen(f, 3, "geheim");
        FeldTippen(f, 4, "Jürgen Groß");
        FeldTippen(f, 5, "jürgen@example.de");
        FeldTippen(f, 7, "pop.example.de");
        FeldTippen(f, 14, "587");
        f.Txt[16]->setFocus();
        QTest::keyClick(f.Txt[16], Qt::Key_Space);

        // Every dialog during this save, the success message included, must carry the window title
        // Kontenfenster.
        s.beiDialog = [&](const Aufruf& a) { QCOMPARE(a.titel, QString("Kontenfenster")); };
        Speichern(f);
        QCOMPARE(s.meldungen(), QStringList({Gespeichert}));
        const QStringList erwartet = {"smtp.example.de", "ja",  "erika", "geheim", "Juergen Gross",
                                      "juergen@example.de", "Privat", "pop.example.de", "erika", "geheim",
                                      "juergen@example.de", "ja", "Juergen Gross", "juergen@example.de",
                                      "587", "110", "ja", "ja", "ja"};
        QCOMPARE(dateiBytes(inst.pfad("mail.mkd")), crlf(erwartet));
        QVERIFY(NurBesitzer(inst.pfad("mail.mkd")));
        // brivolta and abrufer read exactly what was written.
        QCOMPARE(KontoLesen(inst.pfad("mail.mkd")), erwartet);
        QCOMPARE(KontoLesen(inst.pfad("mail.mkd"), false), erwartet);

        // The main account is shown again, the list has the focus.
        QVERIFY(f.File1->hasFocus());
        QCOMPARE(f.File1->currentItem()->text(), QString("mail.mkd"));
        QCOMPARE(Feldwerte(f), erwartet);
    }

    // Saving an account other than mail.mkd writes only that file: the empty 6 becomes Privat, ja
    // with trailing blanks at 18 is trimmed, Ja at 16 is kept, and the window then shows mail.mkd
    // again.
    void speichernAnderesKonto()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto("mail.mkd", GutesKonto);
        QStringList firma = GutesKontoMit({{0, "smtp.firma.de"}, {6, ""}, {16, "Ja"}, {18, "ja   "}});
        inst.konto("firma.mkd", firma);
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        Waehlen(f, "firma.mkd");
        f.Txt[5]->setFocus();
        Speichern(f);
        QCOMPARE(s.meldungen(), QStringList({Gespeichert}));
        firma[6] = "Privat";
        firma[18] = "ja";  // stripped although not cleaned by the table; "Ja" stays as it is
        QCOMPARE(dateiBytes(inst.pfad("firma.mkd")), crlf(firma));
        // mail.mkd is left untouched.
        QCOMPARE(dateiBytes(inst.pfad("mail.mkd")), crlf(GutesKonto));
        QCOMPARE(f.File1->currentItem()->text(), QString("mail.mkd"));
        QCOMPARE(f.Txt[0]->text(), QString("smtp.example.de"));
    }

    // Each row makes one field invalid; the rest is GutesKonto with a padded, umlauted name at 4
    // and an empty 8, to show what cleaning and filling leave in the fields.
    void speichernAbgelehnt_data()
    {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<bool>("ohneUe");  // a table that leaves "ü" alone
        QTest::addColumn<QString>("meldung");
        QTest::newRow("Port abc") << 14 << "abc" << false << KontoMeldung::Port;
        QTest::newRow("Port 1000") << 15 << "1000" << false << KontoMeldung::Port;
        QTest::newRow("Server fünf Zeichen") << 0 << "a.bcd" << false << KontoMeldung::Server;
        QTest::newRow("Benutzer mit Leerzeichen") << 2 << "eri ka" << false << KontoMeldung::Leerraum;
        QTest::newRow("Benutzer leer") << 2 << "" << false << KontoMeldung::Benutzer;
        QTest::newRow("Adresse ohne At") << 5 << "erika.example.de" << false << KontoMeldung::Adresse;
        QTest::newRow("ü nach der Tabelle") << 5 << "jürgen@example.de" << true << KontoMeldung::Umlaute;
    }
    void speichernAbgelehnt()
    {
        QFETCH(int, feld);
        QFETCH(QString, wert);
        QFETCH(bool, ohneUe);
        QFETCH(QString, meldung);
        SkriptPlattform s;
        // Installation(!ohneUe) skips the installed table when a custom one is written next.
        Installation inst(!ohneUe);
        if (ohneUe)
            dateiSchreiben(inst.pfad("umlaute.tbl"), "Tabelle\r\n\xc3\xa4 ae\r\n");
        const QStringList werte = GutesKontoMit({{4, "  Björn "}, {8, ""}});
        inst.konto("privat.mkd", werte);
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        Waehlen(f, "privat.mkd");
        FeldTippen(f, feld, wert);
        // The focus is moved away to 18 before saving, so the checks below prove the window moves
        // it back to the rejected field.
        f.Txt[18]->setFocus();

        // The focus must already be on the rejected field while the error dialog is open.
        s.beiDialog = [&](const Aufruf&) { QVERIFY(f.Txt[feld]->hasFocus()); };
        Speichern(f);
        QCOMPARE(s.meldungen(), QStringList({meldung}));
        QCOMPARE(s.aufrufe()[0].titel, QString("Fehlermeldung"));
        QVERIFY(f.Txt[feld]->hasFocus());
        // The file keeps its old bytes.
        QCOMPARE(dateiBytes(inst.pfad("privat.mkd")), crlf(werte));
        // Cleaned and filled-in values stay in the fields.
        QCOMPARE(f.Txt[4]->text(), ohneUe ? QString("Björn") : QString("Bjoern"));
        // When field 2 is the rejected one, 8 copies the typed value, even an empty one; otherwise
        // 8 is filled with erika.
        QCOMPARE(f.Txt[8]->text(), feld == 2 ? wert : QString("erika"));

        // The next time the list gets the focus, it shows the main account again.
        QTest::keyClick(f.Txt[feld], Qt::Key_1, Qt::AltModifier);
        QCOMPARE(f.File1->currentItem()->text(), QString("mail.mkd"));
        QCOMPARE(Feldwerte(f)[0], QString());
    }

    // Saving while neue.mkd is shown asks for a name and writes a new file; neue.mkd itself stays
    // the empty template.
    void neuesKonto()
    {
        SkriptPlattform s;
        Installation inst;
        inst.konto("mail.mkd", GutesKonto);
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        Waehlen(f, "neue.mkd");
        QStringList werte = GutesKontoMit({{0, "smtp.neu.de"}});
        for (int i : {0, 2, 3, 4, 5, 7})
            FeldTippen(f, i, werte[i]);
        f.Txt[4]->setFocus();

        // Cancelled, a reserved name, a name the file system cannot take: nothing is written.
        const QString reserviert = QStringLiteral("Die Kontennamen mail.mkd und neue.mkd können nicht\n"
                                                  "als Kontennamen verwendet werden!");
        // Seven answers: cancelled, blank, three reserved spellings, a subfolder and a control
        // character, with one answer queued per save.
        const QList<std::optional<QString>> antworten = {std::nullopt, QString("   "), QString("mail"),
                                                         QString("Neue.mkd"), QString("MAIL.MKD"),
                                                         QString("unter/ordner"), QString("a\x01")};
        // Empty entries expect no message, because a cancel or a blank answer ends silently.
        const QStringList erwartet = {{}, {}, reserviert, reserviert, reserviert, "unzulässig", "unzulässig"};
        for (int n = 0; n < antworten.size(); ++n) {
            s.leeren();
            s.eingaben.enqueue(antworten[n]);
            Speichern(f);
            QCOMPARE(s.von("Eingabe").size(), 1);
            QCOMPARE(s.von("Eingabe")[0].text,
                     QString("Bitte geben Sie einen Kontennamen für diese neue Konfiguration ein:"));
            QCOMPARE(s.von("Eingabe")[0].titel, QString("kontoset"));
            const auto meldungen = s.von("Meldung");
            if (erwartet[n].isEmpty()) {
                QVERIFY(meldungen.isEmpty());
            } else {
                QCOMPARE(meldungen.size(), 1);
                QCOMPARE(meldungen[0].titel, QString("Fehlermeldung"));
                if (erwartet[n] == reserviert)
                    QCOMPARE(meldungen[0].text, reserviert);
                else
                    QVERIFY(meldungen[0].text.contains("nicht als Dateiname"));
            }
            // After each refusal the focus is back on field 4, no .mkd file has been added and the
            // typed values are still in the fields.
            QVERIFY(f.Txt[4]->hasFocus());
            QCOMPARE(QDir(inst.app).entryList({"*.mkd"}, QDir::Files), QStringList({"mail.mkd", "neue.mkd"}));
            QCOMPARE(Feldwerte(f)[0], werte[0]);
        }
        QCOMPARE(QDir(inst.app).entryList(QDir::Files | QDir::Hidden).size(), 3);  // two accounts, the table

        // A path answer keeps the part after its last backslash.
        s.leeren();
        // The part after the last backslash, Privat, becomes privat.mkd.
        s.eingaben.enqueue(QString("C:\\Konten\\Privat"));
        Speichern(f);
        QCOMPARE(s.meldungen(), QStringList({Gespeichert}));
        QCOMPARE(dateiBytes(inst.pfad("privat.mkd")), crlf(werte));
        QVERIFY(NurBesitzer(inst.pfad("privat.mkd")));
        // The template neue.mkd remains thirty empty lines.
        QCOMPARE(dateiBytes(inst.pfad("neue.mkd")), DreissigLeere);
        // The list is read again and shows the new file, and the window returns to mail.mkd.
        QCOMPARE(listenTexte(f.File1), QStringList({"mail.mkd", "neue.mkd", "privat.mkd"}));
        QCOMPARE(f.File1->currentItem()->text(), QString("mail.mkd"));
        QCOMPARE(f.Txt[0]->text(), QString("smtp.example.de"));

        // An existing name is overwritten; "X.MKD" is lower-cased and gets no second extension.
        Waehlen(f, "neue.mkd");
        werte[0] = "smtp.x.de";
        for (int i : {0, 2, 3, 4, 5, 7})
            FeldTippen(f, i, werte[i]);
        s.leeren();
        s.eingaben.enqueue(QString("X.MKD"));
        Speichern(f);
        QCOMPARE(s.meldungen(), QStringList({Gespeichert}));
        QCOMPARE(dateiBytes(inst.pfad("x.mkd")), crlf(werte));
        // x.mkd joins the list after privat.mkd.
        QCOMPARE(listenTexte(f.File1), QStringList({"mail.mkd", "neue.mkd", "privat.mkd", "x.mkd"}));
    }

    // A folder named firma.mkd blocks the write: the message names the path and the folder, the
    // values stay, and the window remains open.
    void schreibenScheitert()
    {
        SkriptPlattform s;
        Installation inst;
        QVERIFY(QDir(inst.app).mkdir("firma.mkd"));  // a folder of that name: no file can be written
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        Waehlen(f, "neue.mkd");
        for (int i : {0, 2, 3, 4, 5, 7})
            FeldTippen(f, i, GutesKonto[i]);
        s.eingaben.enqueue(QString("Firma"));
        Speichern(f);
        QCOMPARE(s.meldungen().size(), 1);
        QCOMPARE(s.meldungen()[0], "Die Datei „" + inst.pfad("firma.mkd") +
                                       "“ konnte nicht gespeichert werden. An dieser Stelle liegt ein Ordner.\n"
                                       "Ihre Angaben stehen weiterhin im Fenster.");
        // Field 5 still holds the typed address.
        QCOMPARE(Feldwerte(f)[5], GutesKonto[5]);
        QVERIFY(QFileInfo(inst.pfad("firma.mkd")).isDir());
        QVERIFY(f.isVisible());
    }

    // A full disk: the account file stays byte for byte, the message names the file and the
    // reason, nothing is called saved, and the values stay in the window. The installation lies
    // on a small tmpfs, filled before saving (testdatentraeger.h).
    void vollerDatentraeger_data()
    {
        QTest::addColumn<QString>("name");  // typed as the new account's name; empty: mail.mkd itself
        QTest::addColumn<QString>("datei");
        QTest::newRow("Hauptkonto geändert") << QString() << "mail.mkd";
        QTest::newRow("neues Konto") << "Firma" << "firma.mkd";
    }
    void vollerDatentraeger()
    {
        QFETCH(QString, name);
        QFETCH(QString, datei);
        SkriptPlattform s;
        Installation inst;
        inst.konto("mail.mkd", GutesKonto);
        const QByteArray alt = dateiBytes(inst.pfad("mail.mkd"));
        // The installation is placed on a 256 KiB file system; bereit() tells whether that worked
        // and fehler() tells why not.
        KleinerDatentraeger platte(inst.app, 256 * 1024);
        QVERIFY2(platte.bereit(), platte.fehler());
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        Waehlen(f, name.isEmpty() ? "mail.mkd" : "neue.mkd");
        for (int i : {0, 2, 3, 5, 7})
            FeldTippen(f, i, GutesKonto[i]);
        FeldTippen(f, 4, "Erika Neu");
        // The disk is filled only after the typing, so opening and selecting still had room.
        QVERIFY(platte.fuellen());
        if (!name.isEmpty())
            s.eingaben.enqueue(name);
        Speichern(f);
        // The message is the shared write-error text for ENOSPC followed by the note that the
        // values stay.
        QCOMPARE(s.meldungen(), QStringList{SchreibfehlerText(inst.pfad(datei), ENOSPC) +
                                            "\nIhre Angaben stehen weiterhin im Fenster."});
        QCOMPARE(dateiBytes(inst.pfad("mail.mkd")), alt);
        QCOMPARE(dateiBytes(inst.pfad("neue.mkd")), DreissigLeere);
        // Only the three original files exist, so no partial or temporary file is left on the
        // small disk.
        QCOMPARE(platte.namen(), (QStringList{"mail.mkd", "neue.mkd", "umlaute.tbl"}));
        QCOMPARE(Feldwerte(f)[4], QString("Erika Neu"));
    }

    // Without umlaute.tbl the window opens and edits normally, but saving shows a message titled
    // kontoset and ends the program, leaving mail.mkd as it was.
    void tabelleFehlt()
    {
        SkriptPlattform s;
        Installation inst(false);
        inst.konto("mail.mkd", GutesKonto);
        QVERIFY(Oeffnen(inst));
        Kontoset& f = *fenster;
        FeldTippen(f, 4, "Jürgen");
        Speichern(f);
        QCOMPARE(s.meldungen(), QStringList({"Die Systemdatei " + inst.pfad("umlaute.tbl") +
                                             " existiert nicht!\nDie Speicherung der Maildaten wird abgebrochen!"}));
        QCOMPARE(s.aufrufe()[0].titel, QString("kontoset"));
        QVERIFY(f.Beendet);
        QVERIFY(!f.isVisible());
        QCOMPARE(dateiBytes(inst.pfad("mail.mkd")), crlf(GutesKonto));
    }

    // mail.mkd is removed between construction and showing; the load on showing reports it
    // missing, hides the fields and does not recreate it, and a save from the menu then finds no
    // chosen account.
    void hauptkontoFehlt()
    {
        SkriptPlattform s;
        Installation inst;
        fenster = std::make_unique<Kontoset>(inst.app);
        QFile::remove(inst.pfad("mail.mkd"));  // removed by someone else before the window shows
        QVERIFY(aktivZeigen(*fenster));
        QCOMPARE(s.meldungen(), QStringList({"Die Kontendatei " + inst.pfad("mail.mkd") + " existiert nicht!"}));
        QVERIFY(!fenster->Txt[0]->isVisible());
        QVERIFY(!QFile::exists(inst.pfad("mail.mkd")));
        s.leeren();
        fenster->MSpeichern->trigger();
        QCOMPARE(s.meldungen().size(), 1);
        QVERIFY(s.meldungen()[0].startsWith("Es ist kein Konto gewählt."));
        QVERIFY(!QFile::exists(inst.pfad("mail.mkd")));
    }
};

// QTEST_MAIN supplies the QApplication the window needs, unlike the GUI-less rule tests.
QTEST_MAIN(TestKontoset)
#include "test_kontoset.moc"
